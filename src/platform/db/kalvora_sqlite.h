#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef struct sqlite3 sqlite3;

/* Registers the collation HU (Hungarian order, letter case ignored, accents kept) and val(). */
int kalvora_sqlite_register(sqlite3 *db);

/* The leading number of a text, read as the old runtime's Val() did. */
double kalvora_val(const char *text, int length);

#ifdef __cplusplus
}
#endif

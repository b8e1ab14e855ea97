/* Text comparison and val() for Kalvora databases.
 *
 * Linked into the program, and also built as a loadable extension so that an
 * administrator can open a Kalvora.mdb with the sqlite3 shell:
 *     sqlite3 Kalvora.mdb
 *     sqlite> .load /path/to/libkalvora_sqlite
 * Without it, columns declared COLLATE HU and the val() index cannot be used there.
 */
#include "kalvora_sqlite.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <unicode/ucol.h>

#ifdef KALVORA_LOADABLE
#include <sqlite3ext.h>
/* Declares the API pointer through which every sqlite3_ call in this file goes in the loadable
   build; SQLITE_EXTENSION_INIT2 fills it. */
SQLITE_EXTENSION_INIT1
#else
#include <sqlite3.h>
#endif

static int hu_compare(void *ctx, int n1, const void *s1, int n2, const void *s2)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = ucol_strcollUTF8((UCollator *)ctx, (const char *)s1, n1, (const char *)s2, n2, &status);
    if (U_FAILURE(status)) {
        /* Invalid UTF-8 must still give a total order. */
        int n = n1 < n2 ? n1 : n2;
        int c = memcmp(s1, s2, (size_t)n);
        /* With an equal common prefix the shorter text sorts first: "ab" against "abc" gives 2 - 3
           = -1. */
        return c != 0 ? c : n1 - n2;
    }
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

static void hu_destroy(void *ctx) { ucol_close((UCollator *)ctx); }

static int is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

/* Tries the & prefixes for hexadecimal and octal first, then copies the leading decimal number
   into a buffer for strtod. Blanks are skipped even between digits, so "1 2 kg" gives 12; text
   with no leading number gives 0. */
double kalvora_val(const char *s, int n)
{
    int i = 0;
    while (i < n && is_blank(s[i]))
        ++i;
    if (i + 1 < n && s[i] == '&') {
        char k = s[i + 1];
        /* Base 0 falls through to the decimal part, where the & stops the scan at once and the
           result is 0. */
        int base = (k == 'h' || k == 'H') ? 16 : ((k == 'o' || k == 'O') ? 8 : 0);
        if (base != 0) {
            unsigned long long v = 0;
            int digits = 0;
            for (i += 2; i < n; ++i) {
                char c = s[i];
                int d;
                if (is_blank(c))
                    continue;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (base == 16 && c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (base == 16 && c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                else
                    break;
                /* An 8 or 9 ends an octal number: "&O18" gives 1. */
                if (d >= base)
                    break;
                v = v * (unsigned)base + (unsigned)d;
                /* Keeps the low 32 bits, so v cannot overflow however many digits follow. */
                if (v > 0xFFFFFFFFull)
                    v &= 0xFFFFFFFFull;
                ++digits;
            }
            if (digits == 0)
                return 0;
            /* Like the old runtime: 16-bit values read as Integer, larger ones as Long. */
            if (v <= 0xFFFFull)
                return (double)(short)(unsigned short)v;
            /* The narrowing makes high values negative: &HFFFF gives -1 and &H8000 gives -32768,
               while &H10000 gives 65536. */
            return (double)(int)(unsigned int)v;
        }
    }
    char buf[512];
    int len = 0;
    int seen_digit = 0, seen_point = 0, seen_exp = 0;
    if (i < n && (s[i] == '-' || s[i] == '+'))
        buf[len++] = s[i++];
    /* One pass can add two characters, the e and its sign, and the closing zero needs one more:
       from 509 the length reaches at most 511, the last index. */
    for (; i < n && len < (int)sizeof buf - 2; ++i) {
        char c = s[i];
        if (is_blank(c))
            continue;
        if (c >= '0' && c <= '9') {
            buf[len++] = c;
            seen_digit = 1;
        } else if (c == '.' && !seen_point && !seen_exp) {
            buf[len++] = c;
            seen_point = 1;
        } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && seen_digit && !seen_exp) {
            /* Take the exponent only when digits follow it. */
            int j = i + 1;
            while (j < n && is_blank(s[j]))
                ++j;
            if (j < n && (s[j] == '-' || s[j] == '+'))
                ++j;
            while (j < n && is_blank(s[j]))
                ++j;
            /* Without a digit the number ends before the letter: "12 eggs" gives 12. */
            if (j >= n || s[j] < '0' || s[j] > '9')
                break;
            /* A d exponent is written as e, which strtod understands: "1d3" gives 1000. */
            buf[len++] = 'e';
            seen_exp = 1;
            ++i;
            while (i < n && is_blank(s[i]))
                ++i;
            /* The lookahead found a digit, so i is still below n. A sign is copied here; otherwise
               i steps back so that the loop's increment lands on the first exponent digit. */
            if (s[i] == '-' || s[i] == '+')
                buf[len++] = s[i];
            else
                --i;
        } else {
            break;
        }
    }
    buf[len] = 0;
    if (!seen_digit)
        return 0;
    double v = strtod(buf, NULL);
    /* An overflow such as "1e999" gives 0, not infinity. */
    return isfinite(v) ? v : 0;
}

static void val_func(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    (void)argc;
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char *t = sqlite3_value_text(argv[0]);
    /* Asked after sqlite3_value_text, so that it counts the bytes of the UTF-8 form. */
    int n = sqlite3_value_bytes(argv[0]);
    sqlite3_result_double(ctx, t ? kalvora_val((const char *)t, n) : 0.0);
}

int kalvora_sqlite_register(sqlite3 *db)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator *coll = ucol_open("hu", &status);
    if (U_FAILURE(status))
        return SQLITE_ERROR;
    /* Secondary strength: letter case is ignored, accents are not. */
    ucol_setStrength(coll, UCOL_SECONDARY);
    /* From here SQLite owns the collator and closes it through hu_destroy. */
    int rc = sqlite3_create_collation_v2(db, "HU", SQLITE_UTF8, coll, hu_compare, hu_destroy);
    if (rc != SQLITE_OK)
        return rc;
    /* SQLite accepts only deterministic functions in an index expression. */
    return sqlite3_create_function_v2(db, "val", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, NULL, val_func, NULL,
                                      NULL, NULL);
}

#ifdef KALVORA_LOADABLE
#ifdef _WIN32
__declspec(dllexport)
#endif
int sqlite3_extension_init(sqlite3 *db, char **err, const sqlite3_api_routines *api)
{
    /* Must precede any sqlite3_ call, which would otherwise go through an unset pointer. */
    SQLITE_EXTENSION_INIT2(api);
    (void)err;
    return kalvora_sqlite_register(db);
}
#endif

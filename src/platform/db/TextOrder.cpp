/*
 * Ties a database's text indexes to the collator they were built with, by comparing a version
 * string stored in a small table with the one the running program reports. On a mismatch it
 * reindexes the indexes keyed by the HU collation and stores the new string in the same
 * transaction, so a failed rebuild leaves the old string on record and the next call tries again.
 */
#include "TextOrder.h"

#include "Database.h"

#include <unicode/ucol.h>
#include <unicode/uversion.h>

namespace db {

namespace {

const QString kTable = QStringLiteral("msys_textorder");

QString storedVersion(Database &d)
{
    // Selecting from a table that does not exist is an error, so the schema is asked first. A
    // missing table and an empty one both give an empty string, which matches no version.
    const Database::Rows table = d.select(
        Query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {kTable}));
    if (table.rows.isEmpty())
        return {};
    const Database::Rows r = d.select(Query(QStringLiteral("SELECT version FROM %1").arg(kTable)));
    return r.rows.isEmpty() ? QString() : r.rows.first().value(0).toString();
}

void storeVersion(Database &d, const QString &version)
{
    d.execute(Query(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (version TEXT NOT NULL)").arg(kTable)));
    d.execute(Query(QStringLiteral("DELETE FROM %1").arg(kTable)));
    d.execute(Query(QStringLiteral("INSERT INTO %1 (version) VALUES (?)").arg(kTable), {version}));
}

// Indexes with a key in the Hungarian comparison: on a text column, or an expression
// compared so.
QStringList textIndexes(Database &d)
{
    QStringList out;
    const Database::Rows indexes = d.select(Query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY rowid")));
    for (const QVariantList &index : indexes.rows) {
        const QString name = index.value(0).toString();
        const Database::Rows keys =
            d.select(Query(QStringLiteral("SELECT coll FROM pragma_index_xinfo(?) WHERE key = 1"), {name}));
        for (const QVariantList &key : keys.rows) {
            if (key.value(0).toString().compare(QLatin1String("HU"), Qt::CaseInsensitive) == 0) {
                out << name;
                // One key in this collation is enough; without the break an index with two such
                // keys would be listed and rebuilt twice.
                break;
            }
        }
    }
    return out;
}

} // namespace

QString textOrderVersion()
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator *c = ucol_open("hu", &status);
    if (U_FAILURE(status))
        return QStringLiteral("unknown");
    UVersionInfo v;
    ucol_getVersion(c, v);
    ucol_close(c);
    char text[U_MAX_VERSION_STRING_LENGTH];
    u_versionToString(v, text);
    // The ICU version is fixed when the program is built, the collation version is asked at run
    // time; a change in either makes the strings differ.
    return QStringLiteral("ICU %1 collation %2").arg(QLatin1String(U_ICU_VERSION), QLatin1String(text));
}

void recordTextOrder(Database &d)
{
    storeVersion(d, textOrderVersion());
}

bool keepIndexesInTextOrder(Database &d, const IndexProgress &progress)
{
    const QString version = textOrderVersion();
    const QString was = storedVersion(d);
    if (was == version)
        return false;
    try {
        // IMMEDIATE takes the write lock at the start, so no other connection can write between
        // the second look at the version and the commit.
        d.execute(Query(QStringLiteral("BEGIN IMMEDIATE")));
        // Another instance may have done it meanwhile.
        if (storedVersion(d) == version) {
            d.commit();
            return false;
        }
        const QStringList indexes = textIndexes(d);
        if (progress)
            progress(0, indexes.size());
        for (int i = 0; i < indexes.size(); ++i) {
            d.execute(Query(QStringLiteral("REINDEX %1").arg(quoteIdentifier(indexes[i]))));
            if (progress)
                progress(i + 1, indexes.size());
        }
        storeVersion(d, version);
        d.commit();
        return true;
    } catch (const DbError &e) {
        d.rollback();
        throw DbError(e.code(), QStringLiteral("The indexes of %1 were built for another order of text (%2) and must be "
                                               "rebuilt for this one (%3) before the database can be used, but that "
                                               "failed: %4")
                                    .arg(d.path(), was.isEmpty() ? QStringLiteral("not recorded") : was, version, e.text()));
    }
}

} // namespace db

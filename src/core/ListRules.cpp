/*
 * Installs SQLite triggers and indexes that tie lookup lists to the columns naming their values.
 * ensureListRules() walks the table from listReferences() and, for each entry, either creates the
 * index and both triggers or drops the triggers when a column is absent. Object names and SQL text
 * are derived purely from the ListReference, so a later run finds the same objects and can compare
 * their stored text with the wanted one.
 */
#include "ListRules.h"

#include "Database.h"

namespace core {

namespace {

using db::quoteIdentifier;

// The table is asked for first, so columns() is not called for one that is absent. Letter case is
// ignored because SQLite treats column names that way.
bool hasColumn(const db::Database &d, const QString &table, const QString &column)
{
    if (!d.hasTable(table))
        return false;
    for (const db::ColumnDef &c : d.columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// For ugyek and ugytipus this gives "ugyek_ugytipus"; irsz and Orszag give "irsz_orszag". Changing
// this form would leave the triggers of existing databases in place under their old names, beside
// the new ones.
QString suffix(const ListReference &r)
{
    return (r.table + QLatin1Char('_') + r.column).toLower();
}

QString refusalName(const ListReference &r)
{
    return r.list + QStringLiteral("_used_by_") + suffix(r);
}

QString renameName(const ListReference &r)
{
    return r.list + QStringLiteral("_renamed_in_") + suffix(r);
}

// The comparison names the collation itself: a column brought over from elsewhere may
// lack it, and the index below is made with it.
QString refusal(const ListReference &r)
{
    // ABORT undoes the whole DELETE statement. The table name appears twice: quoted as an
    // identifier for the query, and bare as %6 inside the message, where the doubled quotes stand
    // for single ones within the SQL string.
    return QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 WHEN EXISTS (SELECT 1 FROM %3 WHERE %4 = OLD.%5 COLLATE HU) "
                          "BEGIN SELECT RAISE(ABORT, 'The record cannot be deleted or changed because table ''%6'' "
                          "includes related records.'); END")
        .arg(quoteIdentifier(refusalName(r)), quoteIdentifier(r.list), quoteIdentifier(r.table), quoteIdentifier(r.column),
             quoteIdentifier(r.listColumn), r.table);
}

// A rename in letter case alone is carried too: the rows then show the new spelling.
QString rename(const ListReference &r)
{
    const QString listColumn = quoteIdentifier(r.listColumn);
    // IS NOT also gives a definite answer when one side is null, where <> would not. BINARY lets
    // the trigger fire on a change of case, while HU in the WHERE finds users whatever case they
    // were stored in.
    return QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 WHEN NEW.%2 IS NOT OLD.%2 COLLATE BINARY "
                          "BEGIN UPDATE %4 SET %5 = NEW.%2 WHERE %5 = OLD.%2 COLLATE HU; END")
        .arg(quoteIdentifier(renameName(r)), listColumn, quoteIdentifier(r.list), quoteIdentifier(r.table),
             quoteIdentifier(r.column));
}

QString index(const ListReference &r)
{
    // IF NOT EXISTS goes by name: an index already called "ugyek_ugytipus_listvalue" is kept,
    // whatever its definition.
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3 COLLATE HU)")
        .arg(quoteIdentifier(suffix(r) + QStringLiteral("_listvalue")), quoteIdentifier(r.table), quoteIdentifier(r.column));
}

// Made anew only when it is missing or differs from what it should be.
void ensureTrigger(db::Database &d, const QString &name, const QString &sql)
{
    // SQLite keeps the text a trigger was created with, so equal text means nothing to do. Any
    // change in the wording above, even a space, makes the trigger be rebuilt once in each
    // database.
    const db::Database::Rows stored =
        d.select(db::Query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'trigger' AND name = ?"), {name}));
    if (!stored.rows.isEmpty() && stored.rows.first().value(0).toString() == sql)
        return;
    d.execute(db::Query(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoteIdentifier(name))));
    d.execute(db::Query(sql));
}

} // namespace

const QList<ListReference> &listReferences()
{
    // A list may occur several times: orszagok has five entries, so deleting a country passes five
    // refusal triggers.
    static const QList<ListReference> refs{
        {QStringLiteral("tipusok"), QStringLiteral("tipus"), QStringLiteral("ugyek"), QStringLiteral("ugytipus")},
        {QStringLiteral("ugyvedek"), QStringLiteral("ugyvednev"), QStringLiteral("ugyek"), QStringLiteral("ugyved")},
        {QStringLiteral("ugyvedek"), QStringLiteral("ugyvednev"), QStringLiteral("felhasznalo"), QStringLiteral("alapugyv")},
        {QStringLiteral("orszagok"), QStringLiteral("orszagnev"), QStringLiteral("ugyfelek"), QStringLiteral("uorszag")},
        {QStringLiteral("orszagok"), QStringLiteral("orszagnev"), QStringLiteral("partner"), QStringLiteral("porszag")},
        {QStringLiteral("orszagok"), QStringLiteral("orszagnev"), QStringLiteral("ugyek"), QStringLiteral("ellorszag")},
        {QStringLiteral("orszagok"), QStringLiteral("orszagnev"), QStringLiteral("ugyek"), QStringLiteral("ellugyvorsz")},
        {QStringLiteral("orszagok"), QStringLiteral("orszagnev"), QStringLiteral("irsz"), QStringLiteral("Orszag")},
    };
    return refs;
}

void ensureListRules(db::Database &d)
{
    for (const ListReference &r : listReferences()) {
        if (!hasColumn(d, r.list, r.listColumn) || !hasColumn(d, r.table, r.column)) {
            // A rule over a missing column would make every delete of the list fail.
            d.execute(db::Query(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoteIdentifier(refusalName(r)))));
            d.execute(db::Query(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoteIdentifier(renameName(r)))));
            continue;
        }
        d.execute(db::Query(index(r)));
        ensureTrigger(d, refusalName(r), refusal(r));
        ensureTrigger(d, renameName(r), rename(r));
    }
}

} // namespace core

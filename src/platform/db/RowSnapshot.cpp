/*
 * Guards saves and deletes of single rows by putting the values last shown into the WHERE clause
 * of the UPDATE or DELETE itself, so that checking and writing are one statement. Snapshots come
 * from read() or fromValues(); updateRow() and deleteRow() turn them into conditions, and a write
 * that reaches no row goes on to a second query that picks which error to throw. After an update,
 * the returned snapshot is the one to use for the next save, as the old one may no longer match.
 */
#include "RowSnapshot.h"

#include "Database.h"
#include "Schema.h"

namespace db {

namespace {

QString keyName(const QString &column)
{
    return column.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0 ? QStringLiteral("rowid")
                                                                            : quoteIdentifier(column);
}

// The first match wins, so where a joined query yields two columns of one name, the earlier one
// counts.
int indexIn(const QStringList &names, const QString &name)
{
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The shown values of the columns the table has, as conditions: exact, Nulls included.
void addConditions(const Database &db, const RowSnapshot &shown, QStringList &where, QVariantList &params)
{
    where << keyName(shown.keyColumn()) + QStringLiteral(" = ?");
    // The ? marks are filled by position, so each condition must append its value in the same
    // order as its text.
    params << shown.key();
    // Going by the table's own columns leaves out computed or joined fields of a query. A table
    // column that the snapshot lacks is skipped too, so a change to it alone does not stop the
    // save.
    for (const ColumnDef &c : db.columns(shown.table())) {
        if (indexIn(shown.columns(), c.name) < 0)
            continue;
        where << quoteIdentifier(c.name) + QStringLiteral(" IS ? COLLATE BINARY");
        // IS lets a Null match a Null, where = would match nothing. COLLATE BINARY overrides the
        // column's own collation, so a change from "Kiss" to "KISS" counts as a change.
        params << shown.value(c.name);
    }
}

// Nothing was written: tell whether the row went away or was changed.
[[noreturn]] void explain(const Database &db, const RowSnapshot &shown)
{
    // Looks by the key alone: a row found here means that one of the other conditions failed, no
    // row means that the key itself is gone.
    const auto r = db.select(Query(
        QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(quoteIdentifier(shown.table()), keyName(shown.keyColumn())),
        {shown.key()}));
    if (r.rows.isEmpty())
        throw DbError(ErrorCode::NoCurrentRecord,
                      QStringLiteral("No current record: the record was deleted or given another key on another "
                                     "workstation, so nothing was saved."));
    throw DbError(ErrorCode::ChangedElsewhere,
                  QStringLiteral("Another workstation changed this record after it was shown here, so nothing was "
                                 "saved. Your input is still in the window; open the record again to see the other "
                                 "change."));
}

void requireShown(const RowSnapshot &shown)
{
    // An empty snapshot has no table name to build a statement from, so it is refused before any
    // SQL is put together.
    if (shown.isEmpty())
        throw DbError(ErrorCode::NoCurrentRecord, QStringLiteral("No current record."));
}

} // namespace

RowSnapshot RowSnapshot::read(const Database &db, const QString &table, const QString &keyColumn, const QVariant &key)
{
    const auto r = db.select(
        Query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? LIMIT 1").arg(quoteIdentifier(table), keyName(keyColumn)),
              {key}));
    if (r.rows.isEmpty())
        return {};
    // The key as stored, so that the save finds the row it read and no other.
    const int k = indexIn(r.fields, keyColumn);
    // SELECT * does not normally list rowid, so for that key the index is -1 and the key passed in
    // is kept.
    return fromValues(table, keyColumn, k >= 0 ? r.rows.first().value(k) : key, r.fields, r.rows.first());
}

RowSnapshot RowSnapshot::fromValues(QString table, QString keyColumn, QVariant key, QStringList columns,
                                    QVariantList values)
{
    RowSnapshot s;
    s.m_table = std::move(table);
    s.m_keyColumn = std::move(keyColumn);
    s.m_key = std::move(key);
    s.m_columns = std::move(columns);
    s.m_values = std::move(values);
    return s;
}

QVariant RowSnapshot::value(const QString &column) const
{
    const int i = indexIn(m_columns, column);
    // Null can mean an absent column or a stored Null; addConditions() therefore checks for the
    // column first.
    return i < 0 ? QVariant() : m_values.value(i);
}

RowSnapshot updateRow(Database &db, const RowSnapshot &shown, const QMap<QString, QVariant> &values)
{
    requireShown(shown);
    QStringList sets;
    QVariantList params;
    // When the key column is itself written, the row must be read back under its new key: with key
    // 5 and a new value 7, looking for 5 would find nothing.
    QVariant newKey = shown.key();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        sets << quoteIdentifier(it.key()) + QStringLiteral(" = ?");
        params << it.value();
        if (it.key().compare(shown.keyColumn(), Qt::CaseInsensitive) == 0)
            newKey = it.value();
    }
    QStringList where;
    // The SET values are already in params, matching their place in the statement. For a table of
    // id and Nev, shown as 5 and "A", writing Nev = "B" gives the parameters "B", 5, 5, "A": the
    // new value, the key, then both shown columns.
    addConditions(db, shown, where, params);
    // An UPDATE with an empty SET list is a syntax error, so this case runs the same conditions as
    // a SELECT.
    if (sets.isEmpty()) {
        // Nothing to write; the row must still be there as shown all the same.
        const auto r = db.select(Query(QStringLiteral("SELECT 1 FROM %1 WHERE %2")
                                           .arg(quoteIdentifier(shown.table()), where.join(QStringLiteral(" AND "))),
                                       params));
        if (r.rows.isEmpty())
            explain(db, shown);
        return shown;
    }
    const int n = db.execute(Query(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3")
            .arg(quoteIdentifier(shown.table()), sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
        params));
    if (n == 0)
        explain(db, shown);
    // Reading back gives the values as the database holds them, which can differ from those bound:
    // text "7" written to an INTEGER column is stored as the number 7.
    return RowSnapshot::read(db, shown.table(), shown.keyColumn(), newKey);
}

void deleteRow(Database &db, const RowSnapshot &shown)
{
    requireShown(shown);
    QStringList where;
    QVariantList params;
    // With no SET part, params holds just the condition values.
    addConditions(db, shown, where, params);
    const int n = db.execute(Query(QStringLiteral("DELETE FROM %1 WHERE %2")
                                       .arg(quoteIdentifier(shown.table()), where.join(QStringLiteral(" AND "))),
                                   params));
    if (n == 0)
        explain(db, shown);
}

} // namespace db

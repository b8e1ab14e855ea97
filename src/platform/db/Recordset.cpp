/*
 * Moves a cursor over the rows of a query or a table and writes single rows back by key. The
 * position is a row number: ensureRow() turns it into a page, reads that page by LIMIT and OFFSET
 * when it is not held, and takes a short page as the end of the rows. requery() has to run before
 * a field is asked for, as it fills the field names. Changes go from addNew() or edit() through
 * setValue() into a buffer that update() writes; update() and deleteCurrent() then drop the pages,
 * so the next look at a row reads the database again.
 */
#include "Recordset.h"

#include "Database.h"
#include "Schema.h"
#include "TextCompare.h"

#include <QRegularExpression>

namespace db {

namespace {
// With kMaxPages this bounds what is held: 64 pages of 256 rows, 16384 rows.
constexpr int kPage = 256;
constexpr int kMaxPages = 64;
// Alias of the rowid that baseQuery() selects after a table's own columns. It stays in the held
// rows but not in m_fields, so currentKey() finds it just past the last field.
const QString kRowid = QStringLiteral("kv__rowid");

[[noreturn]] void noCurrent()
{
    throw DbError(ErrorCode::NoCurrentRecord, QStringLiteral("No current record."));
}
} // namespace

Recordset::Recordset(Database *db, Query q, QString table)
    : m_db(db), m_query(std::move(q)), m_table(std::move(table))
{
    // A table can be written at once, by its rowid; a query stays read-only until
    // setUpdateTarget() names a table and key.
    if (!m_table.isEmpty()) {
        m_target = m_table;
        m_keyColumn = QStringLiteral("rowid");
    }
}

void Recordset::close()
{
    // Without a database ensureRow() finds no row, so reads end in "No current record", and
    // requery() refuses to run.
    m_db = nullptr;
    m_pages.clear();
    m_fields.clear();
    m_editMode = EditMode::None;
}

int Recordset::fieldIndex(const QString &name) const
{
    // Letter case is ignored, and of two fields with the same name the first is found.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Query Recordset::baseQuery() const
{
    if (m_table.isEmpty())
        return Query(Database::translate(m_query.sql), m_query.params);
    QString sql = QStringLiteral("SELECT *, rowid AS %1 FROM %2").arg(kRowid, quoteIdentifier(m_table));
    QStringList order;
    for (const QString &c : m_orderColumns)
        order << quoteIdentifier(c);
    // A table with no index set is read in rowid order: pages cut by offset need a fixed order to
    // fit together.
    if (order.isEmpty())
        order << QStringLiteral("rowid");
    return Query(sql + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")));
}

Query Recordset::pageQuery(int offset) const
{
    // A query with a LIMIT of its own cannot take a second one, so it is wrapped and the page is
    // cut from its result. The word is looked for anywhere in the text; a match inside a string
    // only costs a needless wrapping.
    static const QRegularExpression limit(QStringLiteral("\\bLIMIT\\b"), QRegularExpression::CaseInsensitiveOption);
    Query q = baseQuery();
    if (limit.match(q.sql).hasMatch())
        q.sql = QStringLiteral("SELECT * FROM (%1)").arg(q.sql);
    q.sql += QStringLiteral(" LIMIT ? OFFSET ?");
    // The two values go last because their marks stand at the end of the text, after those of the
    // query.
    q.params << kPage << offset;
    return q;
}

int Recordset::countAll() const
{
    const Query b = baseQuery();
    const auto r = m_db->select(Query(QStringLiteral("SELECT count(*) FROM (%1)").arg(b.sql), b.params));
    return r.rows.isEmpty() ? 0 : r.rows.first().value(0).toInt();
}

void Recordset::reset()
{
    // Forgets what was read, not where the cursor stands: the position, the field names and the
    // edit buffer are left to the caller.
    m_pages.clear();
    m_known = 0;
    m_complete = false;
    m_deletedCurrent = false;
}

void Recordset::requery()
{
    if (!m_db)
        throw DbError(ErrorCode::General, QStringLiteral("The recordset is closed."));
    reset();
    m_editMode = EditMode::None;
    m_buffer.clear();
    m_noMatch = false;
    // The first page gives the field names, even when it holds no row.
    const auto r = m_db->select(pageQuery(0));
    m_fields = r.fields;
    // The last column of a table's page is the rowid alias, which callers do not see as a field.
    if (!m_table.isEmpty() && !m_fields.isEmpty())
        m_fields.removeLast();
    m_pages.insert(0, r.rows);
    m_known = static_cast<int>(r.rows.size());
    m_complete = r.rows.size() < kPage;
    m_pos = 0;
}

bool Recordset::ensureRow(int pos) const
{
    if (!m_db || pos < 0)
        return false;
    // Once the end is known, a position past it is answered without a read, so rows added there
    // later show only after a reset().
    if (m_complete && pos >= m_known)
        return false;
    // Position 600 lies on page 2, read from offset 512, at index 88.
    const int page = pos / kPage;
    auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        if (m_pages.size() >= kMaxPages) {
            // Let go of the page farthest from the one asked for.
            int far = m_pages.firstKey();
            for (auto p = m_pages.keyBegin(); p != m_pages.keyEnd(); ++p)
                if (std::abs(*p - page) > std::abs(far - page))
                    far = *p;
            m_pages.remove(far);
        }
        const auto r = m_db->select(pageQuery(page * kPage));
        it = m_pages.insert(page, r.rows);
        // A short page marks the end. With exactly 512 rows, pages 0 and 1 are full and leave it
        // open; page 2 then comes back empty and sets m_known to 512.
        if (r.rows.size() < kPage) {
            m_complete = true;
            m_known = page * kPage + static_cast<int>(r.rows.size());
        } else {
            m_known = std::max(m_known, (page + 1) * kPage);
        }
    }
    return pos - page * kPage < it->size();
}

const QVariantList &Recordset::row(int pos) const
{
    if (!ensureRow(pos))
        noCurrent();
    // The reference points into the held page: it is good only until that page is let go or the
    // pages are cleared.
    return m_pages[pos / kPage][pos % kPage];
}

bool Recordset::hasCurrent() const
{
    return !m_deletedCurrent && ensureRow(m_pos);
}

bool Recordset::bof() const
{
    // With no rows at position 0, bof() and eof() are both true, which is how an empty recordset
    // is told.
    return m_pos < 0 || (m_pos == 0 && !ensureRow(0));
}

bool Recordset::eof() const
{
    return m_pos >= 0 && !ensureRow(m_pos);
}

void Recordset::moveFirst()
{
    m_deletedCurrent = false;
    m_pos = 0;
}

void Recordset::moveNext()
{
    // After a delete the row that followed has moved into this position: with row 5 deleted, the
    // old row 6 is now row 5. The first move therefore only clears the flag.
    if (m_deletedCurrent)
        m_deletedCurrent = false;
    else if (!eof())
        ++m_pos;
}

void Recordset::movePrevious()
{
    m_deletedCurrent = false;
    // Stops at -1, before the first row; from there moveNext() leads to row 0.
    if (m_pos >= 0)
        --m_pos;
}

void Recordset::moveLast()
{
    m_deletedCurrent = false;
    // The rows are counted by the database instead of being paged through; only the last page is
    // read when its row is asked for.
    m_known = countAll();
    m_complete = true;
    m_pos = m_known > 0 ? m_known - 1 : 0;
}

bool Recordset::moveTo(int position)
{
    m_deletedCurrent = false;
    // The position is taken even when no row is there; the result tells the caller.
    m_pos = position;
    return hasCurrent();
}

QVariant Recordset::value(int column) const
{
    if (!hasCurrent())
        noCurrent();
    if (column < 0 || column >= m_fields.size())
        throw DbError(ErrorCode::NoSuchItem, QStringLiteral("Item not found in this collection."));
    return row(m_pos).value(column);
}

QVariant Recordset::value(const QString &field) const
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw DbError(ErrorCode::NoSuchItem, QStringLiteral("The field %1 is not in the recordset.").arg(field));
    return value(i);
}

bool Recordset::findFrom(int start, const QString &field, const QVariant &value)
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw DbError(ErrorCode::NoSuchItem, QStringLiteral("The field %1 is not in the recordset.").arg(field));
    m_deletedCurrent = false;
    // Walks row by row, reading pages as it goes, so a miss reads to the end. The cursor moves
    // only on a match.
    for (int p = std::max(start, 0); ensureRow(p); ++p) {
        if (valuesEqual(row(p).value(i), value)) {
            m_pos = p;
            m_noMatch = false;
            return true;
        }
    }
    m_noMatch = true;
    return false;
}

bool Recordset::findFirst(const QString &field, const QVariant &value)
{
    return findFrom(0, field, value);
}

bool Recordset::findNext(const QString &field, const QVariant &value)
{
    return findFrom(m_pos + 1, field, value);
}

void Recordset::setIndex(const QString &indexName)
{
    if (m_table.isEmpty())
        throw DbError(ErrorCode::General, QStringLiteral("Only a table can be ordered by an index."));
    // The order is changed before requery(), which reads the first page by it and drops an edit
    // under way.
    m_orderColumns = m_db->index(m_table, indexName).columns;
    requery();
}

bool Recordset::seek(const QVariantList &key)
{
    if (m_orderColumns.isEmpty())
        throw DbError(ErrorCode::General, QStringLiteral("No index is set for the seek."));
    if (key.size() != m_orderColumns.size())
        throw DbError(ErrorCode::General, QStringLiteral("The seek needs one value per index column."));
    // A key that is not there is told by one index lookup; only a found key's
    // position in index order is counted.
    {
        QStringList conditions;
        for (const QString &c : m_orderColumns)
            conditions << quoteIdentifier(c) + QStringLiteral(" = ?");
        const auto found = m_db->select(Query(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                                                  .arg(quoteIdentifier(m_table), conditions.join(QStringLiteral(" AND "))),
                                              key));
        if (found.rows.isEmpty()) {
            m_deletedCurrent = false;
            m_noMatch = true;
            m_pos = -1;
            return false;
        }
    }
    // Rows before the key in index order (Nulls sort first) give the key's position.
    QString sql;
    // The count of smaller keys is the position: among 10, 20, 30 a seek for 20 counts one row and
    // lands on position 1. Of equal keys it is the first. Nulls need their own condition, as a
    // comparison with Null is never true.
    if (m_orderColumns.size() == 1) {
        const QString c = quoteIdentifier(m_orderColumns.first());
        sql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 < ? OR %2 IS NULL").arg(quoteIdentifier(m_table), c);
    } else {
        QStringList cols, marks;
        for (const QString &c : m_orderColumns) {
            cols << quoteIdentifier(c);
            marks << QStringLiteral("?");
        }
        sql = QStringLiteral("SELECT count(*) FROM %1 WHERE (%2) < (%3)")
                  .arg(quoteIdentifier(m_table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }
    const auto r = m_db->select(Query(sql, key));
    const int pos = r.rows.isEmpty() ? 0 : r.rows.first().value(0).toInt();
    m_deletedCurrent = false;
    // The row at the counted position is compared with the key before it becomes current; a
    // mismatch counts as not found and leaves the cursor before the first row.
    bool match = ensureRow(pos);
    for (int k = 0; match && k < m_orderColumns.size(); ++k)
        match = valuesEqual(row(pos).value(fieldIndex(m_orderColumns[k])), key[k]);
    m_noMatch = !match;
    m_pos = match ? pos : -1;
    return match;
}

void Recordset::setUpdateTarget(const QString &table, const QString &keyColumn)
{
    m_target = table;
    m_keyColumn = keyColumn;
}

QVariant Recordset::currentKey() const
{
    if (!hasCurrent())
        noCurrent();
    if (!m_table.isEmpty() && m_keyColumn == QLatin1String("rowid"))
        return row(m_pos).value(m_fields.size());
    return value(m_keyColumn);
}

void Recordset::addNew()
{
    if (m_target.isEmpty())
        throw DbError(ErrorCode::General, QStringLiteral("This recordset cannot be written."));
    m_buffer.clear();
    m_editMode = EditMode::Add;
}

void Recordset::edit()
{
    if (m_target.isEmpty())
        throw DbError(ErrorCode::General, QStringLiteral("This recordset cannot be written."));
    if (!hasCurrent())
        noCurrent();
    m_buffer.clear();
    // An empty snapshot makes update() find the row by its key alone.
    m_shown = RowSnapshot();
    m_editMode = EditMode::Edit;
}

RowSnapshot Recordset::currentSnapshot() const
{
    if (m_target.isEmpty())
        throw DbError(ErrorCode::General, QStringLiteral("This recordset cannot be written."));
    // The row is cut to the length of m_fields, so that a table's trailing rowid does not count as
    // a value.
    return RowSnapshot::fromValues(m_target, m_keyColumn, currentKey(), m_fields, row(m_pos).mid(0, m_fields.size()));
}

void Recordset::edit(const RowSnapshot &shown)
{
    // Has to come first, since it empties m_shown.
    edit();
    m_shown = shown;
}

void Recordset::setValue(const QString &field, const QVariant &value)
{
    if (m_editMode == EditMode::None)
        throw DbError(ErrorCode::General, QStringLiteral("Update without AddNew or Edit."));
    const int i = fieldIndex(field);
    if (i < 0)
        throw DbError(ErrorCode::NoSuchItem, QStringLiteral("The field %1 is not in the recordset.").arg(field));
    // Stored under the field's own spelling, so setting "name" and then "NAME" fills one entry and
    // the later value wins.
    m_buffer.insert(m_fields[i], value);
}

void Recordset::update()
{
    if (m_editMode == EditMode::None)
        throw DbError(ErrorCode::General, QStringLiteral("Update without AddNew or Edit."));
    QStringList cols;
    QVariantList params;
    for (auto it = m_buffer.cbegin(); it != m_buffer.cend(); ++it) {
        cols << quoteIdentifier(it.key());
        params << it.value();
    }
    if (m_editMode == EditMode::Add) {
        QString sql;
        // A new record with no value set still gives a row, made of the table's defaults.
        if (cols.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdentifier(m_target));
        } else {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoteIdentifier(m_target), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        m_db->execute(Query(sql, params)); // on failure the buffer stays for another try
    } else if (!m_shown.isEmpty()) {
        updateRow(*m_db, m_shown, m_buffer);
    } else if (!cols.isEmpty()) {
        QStringList sets;
        for (const QString &c : cols)
            sets << c + QStringLiteral(" = ?");
        // The key follows the new values, as its mark is the last in the statement. It is read
        // from the held row, so a changed key column still finds the row by its old key.
        params << currentKey();
        const int n = m_db->execute(Query(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                              .arg(quoteIdentifier(m_target), sets.join(QStringLiteral(", ")),
                                                   m_keyColumn == QLatin1String("rowid") ? m_keyColumn : quoteIdentifier(m_keyColumn)),
                                          params));
        // Thrown before the buffer and the edit mode are cleared, so the caller can still try
        // again or call cancelUpdate().
        if (n == 0)
            throw DbError(ErrorCode::NoCurrentRecord,
                          QStringLiteral("No current record: the record was deleted or given another key on another "
                                         "workstation, so nothing was saved."));
    }
    m_editMode = EditMode::None;
    m_buffer.clear();
    m_shown = RowSnapshot();
    // The cursor keeps its number, not its row: a record just added does not become current, and a
    // changed index column may bring another row to this position.
    const int keep = m_pos;
    reset();
    m_pos = keep;
}

void Recordset::cancelUpdate()
{
    m_editMode = EditMode::None;
    m_buffer.clear();
    m_shown = RowSnapshot();
}

void Recordset::deleteCurrent()
{
    if (m_target.isEmpty())
        throw DbError(ErrorCode::General, QStringLiteral("This recordset cannot be written."));
    // Throws when the row is already deleted, so a second call without a move does not delete the
    // row that took its place.
    const QVariant key = currentKey();
    const int n = m_db->execute(Query(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                          .arg(quoteIdentifier(m_target),
                                               m_keyColumn == QLatin1String("rowid") ? m_keyColumn : quoteIdentifier(m_keyColumn)),
                                      {key}));
    if (n == 0)
        throw DbError(ErrorCode::NoCurrentRecord,
                      QStringLiteral("No current record: the record was deleted or given another key on another workstation."));
    const int keep = m_pos;
    // Clears m_deletedCurrent too, which is why the flag is set only after it.
    reset();
    m_pos = keep;
    // Like the engine: the deleted row stays current until the next move.
    m_deletedCurrent = true;
}

} // namespace db

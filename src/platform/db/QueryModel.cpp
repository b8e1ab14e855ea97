#include "QueryModel.h"

#include "Database.h"
#include "RowSnapshot.h"
#include "Schema.h"

#include <QElapsedTimer>
#include <sqlite3.h>

namespace db {

namespace {
constexpr int kPage = 64;
constexpr int kMaxPages = 48;

struct Deadline {
    QElapsedTimer clock;
    int ms = 0;
    bool passed = false;
};

int stopAtDeadline(void *p)
{
    auto *d = static_cast<Deadline *>(p);
    if (d->clock.elapsed() >= d->ms)
        d->passed = true;
    return d->passed ? 1 : 0;
}

// The handler is the connection's; it must not outlive the count.
class ProgressGuard {
public:
    ProgressGuard(sqlite3 *h, Deadline *d) : m_h(h)
    {
        if (m_h)
            sqlite3_progress_handler(m_h, 100, stopAtDeadline, d);
    }
    ~ProgressGuard()
    {
        if (m_h)
            sqlite3_progress_handler(m_h, 0, nullptr, nullptr);
    }
    ProgressGuard(const ProgressGuard &) = delete;
    ProgressGuard &operator=(const ProgressGuard &) = delete;

private:
    sqlite3 *m_h;
};
} // namespace

QueryModel::QueryModel(Database *db, QObject *parent) : QAbstractTableModel(parent), m_db(db) {}

void QueryModel::setQuery(const Query &q)
{
    beginResetModel();
    m_query = q;
    m_generation = m_db->generation();
    m_pages.clear();
    m_recent.clear();
    m_edits.clear();
    m_fields.clear();
    m_headers.clear();
    m_rows = 0;
    m_complete = true;
    try {
        const QString sql = Database::translate(q.sql);
        const auto first = m_db->select(Query(QStringLiteral("SELECT * FROM (%1) LIMIT 0").arg(sql), q.params));
        m_fields = first.fields;
        // The first screen needs the first page anyway; a list shorter than a page is
        // then counted already.
        const QList<QVariantList> rows = readPage(0);
        keepPage(0, rows);
        m_rows = static_cast<int>(rows.size());
        // A list that could not be counted in time is not tried again when it runs
        // again (the hub's lists at each activation).
        if (m_rows == kPage && (q == m_uncounted || !countWithinBudget(sql))) {
            m_complete = false;
            m_uncounted = q;
        }
    } catch (...) {
        m_fields.clear();
        m_pages.clear();
        m_recent.clear();
        m_rows = 0;
        m_complete = true;
        endResetModel();
        throw;
    }
    endResetModel();
}

// Sets the row count when the database counts the list within the budget.
bool QueryModel::countWithinBudget(const QString &sql)
{
    Deadline deadline;
    deadline.ms = m_countBudgetMs;
    deadline.clock.start();
    try {
        ProgressGuard guard(m_db->handle(), &deadline);
        const auto count = m_db->select(Query(QStringLiteral("SELECT count(*) FROM (%1)").arg(sql), m_query.params));
        m_rows = count.rows.isEmpty() ? 0 : count.rows.first().value(0).toInt();
        return true;
    } catch (const DbError &) {
        if (deadline.passed)
            return false;
        throw;
    }
}

bool QueryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_complete;
}

// Reads the page after the last row known; while the count is open that is always a
// whole page.
void QueryModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_complete)
        return;
    const int page = m_rows / kPage;
    QList<QVariantList> rows;
    try {
        rows = readPage(page);
    } catch (const DbError &) {
        // The list ends where it can no longer be read.
    }
    if (rows.size() < kPage)
        m_complete = true;
    if (rows.isEmpty())
        return;
    beginInsertRows({}, m_rows, m_rows + static_cast<int>(rows.size()) - 1);
    keepPage(page, rows);
    m_rows += static_cast<int>(rows.size());
    endInsertRows();
}

void QueryModel::refresh()
{
    setQuery(m_query);
}

int QueryModel::fieldIndex(const QString &name) const
{
    return static_cast<int>(m_fields.indexOf(name));
}

void QueryModel::setWriteTarget(const QString &table, const QString &keyColumn)
{
    m_target = table;
    m_keyColumn = keyColumn;
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_fields.size());
}

int QueryModel::cachedRows() const
{
    int n = 0;
    for (const auto &p : m_pages)
        n += static_cast<int>(p.size());
    return n;
}

QList<QVariantList> QueryModel::readPage(int page) const
{
    // The query's own order is kept: the page is cut from it as it stands.
    const QString sql = Database::translate(m_query.sql);
    QVariantList params = m_query.params;
    params << kPage << page * kPage;
    return m_db->select(Query(QStringLiteral("SELECT * FROM (%1) LIMIT ? OFFSET ?").arg(sql), params)).rows;
}

void QueryModel::keepPage(int page, const QList<QVariantList> &rows) const
{
    if (m_pages.size() >= kMaxPages && !m_recent.isEmpty())
        m_pages.remove(m_recent.takeFirst());
    m_pages.insert(page, rows);
    m_recent.removeOne(page);
    m_recent.append(page);
}

const QVariantList *QueryModel::rowAt(int row) const
{
    if (row < 0 || row >= m_rows)
        return nullptr;
    const int page = row / kPage;
    auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        QList<QVariantList> rows;
        try {
            rows = readPage(page);
        } catch (const DbError &) {
            // A read that fails while scrolling (a file locked for a moment) shows empty
            // cells rather than ending the program, and is tried again when next shown.
            return nullptr;
        }
        keepPage(page, rows);
        it = m_pages.find(page);
    } else {
        m_recent.removeOne(page);
        m_recent.append(page);
    }
    const int i = row - page * kPage;
    return i < it->size() ? &(*it)[i] : nullptr;
}

QVariant QueryModel::stored(int row, int column) const
{
    const QVariantList *r = rowAt(row);
    return r ? r->value(column) : QVariant();
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const auto e = m_edits.constFind(index.row());
    if (e != m_edits.cend() && e->contains(index.column()))
        return e->value(index.column());
    return stored(index.row(), index.column());
}

bool QueryModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || m_target.isEmpty())
        return false;
    m_edits[index.row()][index.column()] = value;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags QueryModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && !m_target.isEmpty() && (m_keyEditable || m_fields.value(index.column()).compare(m_keyColumn, Qt::CaseInsensitive) != 0))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_fields.size())
        return m_headers.value(section, m_fields[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool QueryModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::EditRole || section < 0 || section >= m_fields.size())
        return false;
    m_headers[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

bool QueryModel::submitRow(int row)
{
    const auto e = m_edits.constFind(row);
    if (e == m_edits.cend())
        return true;
    // The key is named as the window names it; the query may spell it otherwise.
    int keyCol = fieldIndex(m_keyColumn);
    for (int c = 0; keyCol < 0 && c < m_fields.size(); ++c)
        if (m_fields[c].compare(m_keyColumn, Qt::CaseInsensitive) == 0)
            keyCol = c;
    if (keyCol < 0) {
        emit writeFailed(DbError(ErrorCode::NoSuchItem,
                                 QStringLiteral("The list has no column %1 to find the row by.").arg(m_keyColumn)));
        return false;
    }
    if (m_db->generation() != m_generation) {
        emit writeFailed(DbError(ErrorCode::NoCurrentRecord,
                                 QStringLiteral("No current record: the database was opened again since the list was read.")));
        return false;
    }
    QMap<QString, QVariant> values;
    for (auto it = e->cbegin(); it != e->cend(); ++it)
        values.insert(m_fields[it.key()], it.value());
    try {
        const QVariantList *shown = rowAt(row);
        if (!shown)
            throw DbError(ErrorCode::NoCurrentRecord, QStringLiteral("No current record: the row cannot be read."));
        // Written only over the row as the grid showed it: another workstation's change
        // in between is not overwritten unseen.
        updateRow(*m_db, RowSnapshot::fromValues(m_target, m_keyColumn, shown->value(keyCol), m_fields, *shown), values);
    } catch (const DbError &err) {
        emit writeFailed(err);
        return false;
    }
    // The row is read again so that it shows what the database holds now.
    m_edits.remove(row);
    const int page = row / kPage;
    m_pages.remove(page);
    m_recent.removeOne(page);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return true;
}

bool QueryModel::submitAll()
{
    bool ok = true;
    for (int row : m_edits.keys())
        ok = submitRow(row) && ok;
    return ok;
}

void QueryModel::revertRow(int row)
{
    if (m_edits.remove(row))
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

} // namespace db

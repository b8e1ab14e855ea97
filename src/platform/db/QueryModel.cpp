#include "QueryModel.h"

#include "Database.h"
#include "ListCounter.h"
#include "RowSnapshot.h"
#include "Schema.h"

#include <QElapsedTimer>
#include <QRegularExpression>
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

// Key values compare as the rows hold them; a Null matches only a Null.
bool sameKey(const QVariantList &a, const QVariantList &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].isNull() != b[i].isNull() || (!a[i].isNull() && a[i] != b[i]))
            return false;
    return true;
}

} // namespace

QueryModel::QueryModel(Database *db, QObject *parent) : QAbstractTableModel(parent), m_db(db) {}

QueryModel::~QueryModel() = default;

void QueryModel::setQuery(const Query &q)
{
    // Run again on a file nobody wrote to since, the list is what it was: the rows read,
    // the count and the grid's layout are kept (the hub runs its list at every activation).
    if (m_ran && q == m_query) {
        try {
            if (fingerprint() == m_startedAt) {
                for (const int row : m_edits.keys())
                    revertRow(row);
                if (!m_headers.isEmpty() && !m_fields.isEmpty()) {
                    m_headers.clear();
                    emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(m_fields.size()) - 1);
                }
                return;
            }
        } catch (const DbError &) {
            // Run it again: that tells the error.
        }
    }
    beginResetModel();
    m_ran = false;
    stopCounting();
    ++m_run;
    m_query = q;
    m_generation = m_db->generation();
    m_pages.clear();
    m_recent.clear();
    m_anchors.clear();
    m_edits.clear();
    m_fields.clear();
    m_headers.clear();
    m_rows = 0;
    m_complete = true;
    try {
        m_sql = Database::translate(q.sql);
        m_order = keyedOrder(q);
        Database::Rows first;
        if (m_order) {
            try {
                first.rows = m_order->read(
                    [&](const Query &page) {
                        first = m_db->selectPrepared(page, true);
                        return first.rows;
                    },
                    {}, kPage);
            } catch (const DbError &) {
                // An order the database does not take apart so (an alias it cannot see
                // from a condition): read by position.
                m_order.reset();
            }
        }
        if (!m_order) {
            QVariantList params = q.params;
            params << kPage << 0;
            first = m_db->selectPrepared(Query(QStringLiteral("SELECT * FROM (%1) LIMIT ? OFFSET ?").arg(m_sql), params), true);
        }
        const QList<QVariantList> &rows = first.rows;
        m_fields = first.fields.mid(0, first.fields.size() - (m_order ? m_order->keyCount() : 0));
        keepPage(0, Page{rows, {}});
        if (m_order && !rows.isEmpty())
            m_anchors = {m_order->keyOf(rows.last())};
        m_rows = static_cast<int>(rows.size());
        m_startedAt = fingerprint();
        // A list shorter than a page is counted already.
        if (m_rows == kPage) {
            if (m_counted && m_counted->query == q && m_counted->at == m_startedAt) {
                // Nothing was written since the list was counted: it is as long as it was.
                m_rows = m_counted->rows;
                m_anchors = m_counted->anchors;
            } else {
                m_counted.reset();
                m_complete = m_countBudgetMs > 0 && countWithinBudget(m_sql);
                // A list read by key is walked for its page boundaries even when counted.
                if (!m_complete || m_order)
                    startCounting();
            }
        }
    } catch (...) {
        stopCounting();
        m_order.reset();
        m_fields.clear();
        m_pages.clear();
        m_recent.clear();
        m_anchors.clear();
        m_rows = 0;
        m_complete = true;
        endResetModel();
        throw;
    }
    m_ran = true;
    endResetModel();
}

// Keyset reading needs every table of the list to have a row key of its own: a view
// gives Null there, and its rows would have no order among equals.
std::optional<ListOrder> QueryModel::keyedOrder(const Query &q) const
{
    std::optional<ListOrder> order = ListOrder::of(q);
    if (!order)
        return order;
    static const QRegularExpression withoutRowid(QStringLiteral("\\bWITHOUT\\s+ROWID\\b"),
                                                 QRegularExpression::CaseInsensitiveOption);
    for (const QString &table : order->tables()) {
        const auto r = m_db->selectPrepared(Query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND "
                                                           "name = ? COLLATE NOCASE UNION ALL SELECT sql FROM "
                                                           "sqlite_temp_master WHERE type = 'table' AND name = ? "
                                                           "COLLATE NOCASE"),
                                            {table, table}));
        if (r.rows.isEmpty() || withoutRowid.match(r.rows.first().value(0).toString()).hasMatch())
            return std::nullopt;
    }
    return order;
}

// What tells whether anything was written to the file since: another connection's
// commits, this connection's changes of rows and of tables.
QueryModel::Fingerprint QueryModel::fingerprint() const
{
    sqlite3 *h = m_db->handle();
    const auto value = [&](const char *pragma) {
        const auto r = m_db->selectPrepared(Query(QString::fromLatin1(pragma)));
        return r.rows.isEmpty() ? qint64(-1) : r.rows.first().value(0).toLongLong();
    };
    return Fingerprint{m_db->generation(), h ? static_cast<qint64>(sqlite3_total_changes64(h)) : -1,
                       value("PRAGMA data_version"), value("PRAGMA schema_version")};
}

// A count that ends while nothing was written stays good for the same query.
void QueryModel::rememberCount()
{
    try {
        if (fingerprint() == m_startedAt)
            m_counted = Counted{m_query, m_startedAt, m_rows, m_anchors};
    } catch (const DbError &) {
        m_counted.reset();
    }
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

void QueryModel::startCounting()
{
    const quint64 run = m_run;
    m_counter = std::make_unique<ListCounter>(
        *m_db, m_order, Query(m_sql, m_query.params), kPage, [this, run](ListCounter::Progress p) {
            QMetaObject::invokeMethod(
                this, [this, run, p = std::move(p)] { takeCount(run, p.rows, p.firstPage, p.anchors, p.done); },
                Qt::QueuedConnection);
        });
}

// The count is told to stop and left to end by itself: a list run again at each
// activation does not wait for the count of the time before.
void QueryModel::stopCounting()
{
    if (m_counter) {
        m_counter->cancel();
        m_stopping.push_back(std::move(m_counter));
    }
    std::erase_if(m_stopping, [](const std::unique_ptr<ListCounter> &c) { return c->finished(); });
}

// What the counting thread found: page boundaries, and rows walked so far.
void QueryModel::takeCount(quint64 run, int rows, int firstPage, const QList<QVariantList> &anchors, bool done)
{
    if (run != m_run)
        return;
    // The pages read here already are kept as read: their neighbours were read after them.
    for (int i = 0; i < anchors.size(); ++i) {
        const int page = firstPage + i;
        if (page >= m_anchors.size())
            m_anchors.resize(page + 1);
        if (m_anchors[page].isEmpty())
            m_anchors[page] = anchors[i];
    }
    const bool wasComplete = m_complete;
    if (!m_complete && rows > m_rows) {
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    }
    if (!done)
        return;
    m_complete = true;
    stopCounting();
    rememberCount();
    if (!wasComplete)
        emit counted();
}

bool QueryModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_complete;
}

// Reads the page that holds the row after the last one known.
void QueryModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_complete)
        return;
    if (m_db->generation() != m_generation) {
        // The file was opened again: the list goes on when it is run again.
        m_complete = true;
        stopCounting();
        return;
    }
    const int page = m_rows / kPage;
    m_pages.remove(page);
    m_recent.removeOne(page);
    Page p;
    try {
        p.rows = readPage(page, &p.after);
        keepPage(page, p);
    } catch (const DbError &) {
        // The list ends where it can no longer be read.
    }
    const int end = page * kPage + static_cast<int>(p.rows.size());
    if (end > m_rows) {
        beginInsertRows({}, m_rows, end - 1);
        m_rows = end;
        endInsertRows();
    }
    if (p.rows.size() < kPage) {
        m_complete = true;
        stopCounting();
        rememberCount();
        emit counted();
    }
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
        n += static_cast<int>(p.rows.size());
    return n;
}

QList<QVariantList> QueryModel::readPage(int page, QVariantList *usedKey, bool *more) const
{
    // The last page of a counted list looks one row further: rows added since.
    const bool last = m_complete && page == (m_rows - 1) / kPage;
    const int limit = last ? kPage + 1 : kPage;
    auto cut = [&](QList<QVariantList> rows) {
        if (more)
            *more = rows.size() > kPage;
        if (rows.size() > kPage)
            rows.resize(kPage);
        return rows;
    };
    if (!m_order) {
        // The query's own order is kept: the page is cut from it as it stands.
        QVariantList params = m_query.params;
        params << limit << page * kPage;
        return cut(
            m_db->selectPrepared(Query(QStringLiteral("SELECT * FROM (%1) LIMIT ? OFFSET ?").arg(m_sql), params)).rows);
    }
    // After the last row of the page before: as held, or as the count found it.
    QVariantList after;
    if (page > 0) {
        const auto before = m_pages.constFind(page - 1);
        if (before != m_pages.cend() && before->rows.size() == kPage)
            after = m_order->keyOf(before->rows.last());
        else if (page - 1 < m_anchors.size())
            after = m_anchors[page - 1];
    }
    const ListOrder::Reader read = [this](const Query &q) { return m_db->selectPrepared(q).rows; };
    QList<QVariantList> rows = cut(page == 0 || !after.isEmpty() ? m_order->read(read, after, limit)
                                                                  : m_order->read(read, {}, limit, false, page * kPage));
    if (usedKey)
        *usedKey = after;
    if (!rows.isEmpty()) {
        if (page >= m_anchors.size())
            m_anchors.resize(page + 1);
        m_anchors[page] = m_order->keyOf(rows.last());
        // The page after, held, was read after another row (another workstation added
        // or deleted rows since): read again, it neither repeats nor misses a row.
        const auto next = m_pages.find(page + 1);
        if (next != m_pages.end() && !sameKey(next->after, m_anchors[page])) {
            m_pages.erase(next);
            m_recent.removeOne(page + 1);
            const int first = (page + 1) * kPage;
            auto *self = const_cast<QueryModel *>(this);
            QMetaObject::invokeMethod(
                self,
                [self, run = m_run, first] {
                    if (run == self->m_run && first < self->m_rows)
                        emit self->dataChanged(self->index(first, 0),
                                               self->index(std::min(first + kPage, self->m_rows) - 1,
                                                           std::max(0, self->columnCount() - 1)));
                },
                Qt::QueuedConnection);
        }
    }
    return rows;
}

// A page read while scrolling tells where the list ends now.
void QueryModel::checkEnd(int page, int rowsRead) const
{
    if (!m_complete)
        return;
    const int end = page * kPage + rowsRead;
    if (rowsRead < kPage && end < m_rows) {
        // Rows were deleted since the list was counted: it ends sooner.
        auto *self = const_cast<QueryModel *>(this);
        QMetaObject::invokeMethod(self, [self, run = m_run, end] { self->endAt(run, end); }, Qt::QueuedConnection);
    } else if (end > m_rows) {
        // Rows were added: the grid fetches them as it is scrolled to its end.
        m_complete = false;
    }
}

void QueryModel::endAt(quint64 run, int rows)
{
    if (run != m_run || rows >= m_rows)
        return;
    beginRemoveRows({}, rows, m_rows - 1);
    m_rows = rows;
    for (auto it = m_edits.begin(); it != m_edits.end();)
        it = it.key() >= rows ? m_edits.erase(it) : std::next(it);
    endRemoveRows();
}

void QueryModel::keepPage(int page, const Page &p) const
{
    if (m_pages.size() >= kMaxPages && !m_recent.isEmpty())
        m_pages.remove(m_recent.takeFirst());
    m_pages.insert(page, p);
    m_recent.removeOne(page);
    m_recent.append(page);
}

const QVariantList *QueryModel::rowAt(int row) const
{
    // Rows of a file closed since are not mixed with rows of the file opened again.
    if (row < 0 || row >= m_rows || m_db->generation() != m_generation)
        return nullptr;
    const int page = row / kPage;
    auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        Page p;
        bool more = false;
        try {
            p.rows = readPage(page, &p.after, &more);
        } catch (const DbError &) {
            // A read that fails while scrolling (a file locked for a moment) shows empty
            // cells rather than ending the program, and is tried again when next shown.
            return nullptr;
        }
        checkEnd(page, static_cast<int>(p.rows.size()) + (more ? 1 : 0));
        keepPage(page, p);
        it = m_pages.find(page);
    } else {
        m_recent.removeOne(page);
        m_recent.append(page);
    }
    const int i = row - page * kPage;
    return i < it->rows.size() ? &it->rows[i] : nullptr;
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
    if (m_headers.contains(section) && m_headers.value(section) == value.toString())
        return true;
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

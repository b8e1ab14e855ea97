/*
 * Reads the clients' names and keys in one pass into flat arrays and serves them as the rows of a
 * list model. Row i is the slice of the text between starts i and i + 1, so the starts hold one
 * entry more than the keys, and whatever changes one array must keep that. A stamp of the database
 * decides whether a fill reads again; clearing the list resets the stamp, so the next fill does
 * read. Model resets enclose the changes, so that views drop their old rows.
 */
#include "ClientNames.h"

#include "Database.h"

#include <QStringDecoder>
#include <algorithm>
#include <sqlite3.h>

namespace cases {

namespace {

class Statement {
public:
    Statement(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_s, nullptr) != SQLITE_OK)
            fail(db);
    }
    ~Statement() { sqlite3_finalize(m_s); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *get() const { return m_s; }
    [[noreturn]] static void fail(sqlite3 *db)
    {
        // The text belongs to the connection and later calls may replace it, so it is copied
        // before the unwinding finalizes the statement.
        throw db::DbError(db::ErrorCode::General, QString::fromUtf8(sqlite3_errmsg(db)));
    }

private:
    sqlite3_stmt *m_s = nullptr;
};

} // namespace

ClientNames::ClientNames(QObject *parent) : QAbstractListModel(parent)
{
    m_starts << 0;
}

ClientNames *ClientNames::shared(QObject *owner)
{
    const QString name = QStringLiteral("ugyfelnevlista");
    if (auto *found = owner->findChild<ClientNames *>(name, Qt::FindDirectChildrenOnly))
        return found;
    auto *made = new ClientNames(owner);
    made->setObjectName(name);
    return made;
}

// The connection, its own writes, those of every other connection since it was opened,
// and the tables' layout.
ClientNames::Stamp ClientNames::stampOf(db::Database &d)
{
    sqlite3 *h = d.handle();
    if (!h)
        throw db::DbError(db::ErrorCode::General, QStringLiteral("The database is not open."));
    auto pragma = [h](const char *sql) {
        Statement s(h, sql);
        if (sqlite3_step(s.get()) != SQLITE_ROW)
            Statement::fail(h);
        return sqlite3_column_int64(s.get(), 0);
    };
    // data_version does not move for this connection's own commits, and total_changes64 counts
    // just those, so neither can stand alone.
    return Stamp{d.generation(), sqlite3_total_changes64(h), pragma("PRAGMA data_version"),
                 pragma("PRAGMA schema_version")};
}

void ClientNames::fill(db::Database &d)
{
    // Taken before the read: a write that lands during it leaves the older stamp behind, and the
    // next fill reads again.
    const Stamp now = stampOf(d);
    if (now == m_read)
        return;
    beginResetModel();
    m_names.clear();
    m_starts = {0};
    m_keys.clear();
    m_read = {};
    try {
        sqlite3 *h = d.handle();
        // The list's order is served by the index on unev1. Each name goes from the
        // database's UTF-8 straight into the one text, without a string of its own.
        Statement s(h, "SELECT ukod, unev1 FROM Ugyfelek ORDER BY unev1");
        QStringDecoder utf8(QStringDecoder::Utf8);
        const qsizetype expected = m_expected;
        m_starts.reserve(expected + 1);
        m_keys.reserve(expected);
        int rc;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 1));
            // Asked after sqlite3_column_text, which may convert the value: the count is then that
            // of the UTF-8 text. A Null name counts 0 bytes and becomes an empty name.
            const qsizetype bytes = sqlite3_column_bytes(s.get(), 1);
            const qsizetype at = m_names.size();
            if (m_names.capacity() < at + bytes)
                m_names.reserve(std::max<qsizetype>(2 * m_names.capacity(), at + bytes + 4096));
            // A complete UTF-8 name decodes to no more UTF-16 units than it has bytes, so the tail
            // is sized by bytes and then cut back to where the decoder stopped: "Ügy" takes 4
            // bytes and leaves 3 units.
            m_names.resize(at + bytes);
            QChar *end = utf8.appendToBuffer(m_names.data() + at, QByteArrayView(text, bytes));
            m_names.resize(end - m_names.constData());
            m_starts << m_names.size();
            m_keys << sqlite3_column_int64(s.get(), 0);
        }
        if (rc != SQLITE_DONE)
            Statement::fail(h);
    } catch (...) {
        // The rows read so far are dropped, and the reset is closed before the error goes on, or
        // attached views would stay in mid-reset.
        m_names.clear();
        m_starts = {0};
        m_keys.clear();
        endResetModel();
        throw;
    }
    m_names.squeeze();
    m_starts.squeeze();
    m_keys.squeeze();
    m_expected = m_keys.size();
    m_read = now;
    endResetModel();
}

void ClientNames::clearNames()
{
    beginResetModel();
    m_names.clear();
    m_starts = {0};
    m_keys.clear();
    m_read = {};
    endResetModel();
}

int ClientNames::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_keys.size());
}

QStringView ClientNames::nameView(int row) const
{
    // With starts 0, 4, 9, row 1 is mid(4, 5). The row is not checked here: callers must pass one
    // from 0 to rowCount() - 1.
    return QStringView(m_names).mid(m_starts[row], m_starts[row + 1] - m_starts[row]);
}

QVariant ClientNames::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return nameView(index.row()).toString();
    if (role == Qt::UserRole)
        return m_keys[index.row()];
    return {};
}

QString ClientNames::name(int row) const
{
    return row >= 0 && row < rowCount() ? nameView(row).toString() : QString();
}

qint64 ClientNames::key(int row) const
{
    return row >= 0 && row < rowCount() ? m_keys[row] : 0;
}

int ClientNames::findPrefix(const QString &prefix) const
{
    for (int i = 0, n = rowCount(); i < n; ++i)
        if (nameView(i).startsWith(prefix, Qt::CaseInsensitive))
            return i;
    return -1;
}

qsizetype ClientNames::bytes() const
{
    return m_names.capacity() * qsizetype(sizeof(QChar)) + m_starts.capacity() * qsizetype(sizeof(qsizetype)) +
           m_keys.capacity() * qsizetype(sizeof(qint64));
}

} // namespace cases

/*
 * Runs reads on a SQLite connection and keeps their prepared statements, found again by the exact
 * SQL text. select() and each() both go through run(), which prepares or reuses a statement, binds
 * the values, steps through the rows and resets it at the end. The statements belong to the
 * connection given to setConnection() and are finalized when that changes.
 */
#include "PreparedReads.h"

#include <sqlite3.h>

namespace db {

namespace {

// More statements than a few grids read: an unusual caller is not kept for long.
constexpr int kMaxStatements = 32;

// Positions count from 1. Types without a case of their own are bound as their text.
// SQLITE_TRANSIENT makes SQLite copy the bytes, needed because the local b and t are gone before
// the statement is stepped.
int bind(sqlite3_stmt *s, int i, const QVariant &v)
{
    if (v.isNull())
        return sqlite3_bind_null(s, i);
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return sqlite3_bind_int64(s, i, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(s, i, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return sqlite3_bind_blob(s, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        const QString t = v.toString();
        return sqlite3_bind_text16(s, i, t.constData(), static_cast<int>(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
}

// As the Qt driver gives them: whole numbers as qlonglong, reals as double, a Null as
// a null text.
QVariant column(sqlite3_stmt *s, int c)
{
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(s, c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, c));
    case SQLITE_TEXT: {
        const auto *text = static_cast<const QChar *>(sqlite3_column_text16(s, c));
        // The length is asked after the text, once it is in UTF-16, and comes in bytes: 6 for
        // three characters.
        return QVariant(QString(text, sqlite3_column_bytes16(s, c) / static_cast<int>(sizeof(QChar))));
    }
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(s, c)), sqlite3_column_bytes(s, c)));
    default:
        return QVariant(QMetaType::fromType<QString>());
    }
}

// A statement read to its end or left with an error holds no lock once reset.
class Reset {
public:
    explicit Reset(sqlite3_stmt *s) : m_s(s) {}
    ~Reset() { sqlite3_reset(m_s); }
    Reset(const Reset &) = delete;
    Reset &operator=(const Reset &) = delete;

private:
    sqlite3_stmt *m_s;
};

} // namespace

// sqlite3_close() refuses while statements are still prepared on a connection, so they must be let
// go before it is closed.
void PreparedReads::setConnection(sqlite3 *h)
{
    if (h != m_h)
        clear();
    m_h = h;
}

void PreparedReads::clear()
{
    for (sqlite3_stmt *s : std::as_const(m_statements))
        sqlite3_finalize(s);
    m_statements.clear();
}

// Does not return to its caller: where m_reporter is missing or comes back without throwing, the
// DbError below is thrown.
void PreparedReads::fail(int rc, const QString &sql) const
{
    const QString text = QString::fromUtf8(m_h ? sqlite3_errmsg(m_h) : "The database is not open.");
    if (m_reporter)
        m_reporter->fail(rc, text, sql);
    throw DbError(ErrorCode::General, text);
}

// The sink must not start another read on this object: the same SQL would share the running
// statement, and a full store would finalize it.
int PreparedReads::run(const Query &q, QStringList *names, const std::function<void(QVariantList &&)> &sink)
{
    if (!m_h)
        fail(SQLITE_MISUSE, q.sql);
    sqlite3_stmt *s = m_statements.value(q.sql);
    if (!s) {
        if (m_statements.size() >= kMaxStatements)
            clear();
        const int rc = sqlite3_prepare16_v3(m_h, q.sql.constData(), static_cast<int>(q.sql.size() * sizeof(QChar)),
                                            SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        // Blank SQL prepares without an error but gives no statement, so both are checked.
        if (rc != SQLITE_OK || !s)
            fail(rc, q.sql);
        m_statements.insert(q.sql, s);
    }
    // Also resets when fail() or the sink throws, which leaves the kept statement ready for its
    // next use.
    const Reset reset(s);
    // A reset keeps the old values; without this, a call with fewer values would read with those
    // of the call before.
    sqlite3_clear_bindings(s);
    for (int i = 0; i < q.params.size(); ++i)
        if (const int rc = bind(s, i + 1, q.params[i]); rc != SQLITE_OK)
            fail(rc, q.sql);
    const int columns = sqlite3_column_count(s);
    // Filled before the first step, so a result without rows still has its names.
    if (names)
        for (int c = 0; c < columns; ++c)
            *names << QString::fromUtf8(sqlite3_column_name(s, c)).remove(QLatin1Char('"'));
    // Sets the counter to zero, so that m_sorted below tells of this run alone and not of earlier
    // uses of the statement.
    sqlite3_stmt_status(s, SQLITE_STMTSTATUS_SORT, 1);
    int rows = 0;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << column(s, c);
        sink(std::move(row));
        ++rows;
    }
    // Rows read before an error have already gone to the sink.
    if (rc != SQLITE_DONE)
        fail(rc, q.sql);
    m_sorted = sqlite3_stmt_status(s, SQLITE_STMTSTATUS_SORT, 0) > 0;
    return rows;
}

Database::Rows PreparedReads::select(const Query &q, bool names)
{
    Database::Rows out;
    run(q, names ? &out.fields : nullptr, [&](QVariantList &&row) { out.rows << std::move(row); });
    return out;
}

// The row lives only during the call, so a sink that needs it later must copy it.
int PreparedReads::each(const Query &q, const std::function<void(const QVariantList &)> &sink)
{
    return run(q, nullptr, [&](QVariantList &&row) { sink(row); });
}

} // namespace db

#include "ListCounter.h"

#include "kalvora_sqlite.h"

#include <QElapsedTimer>
#include <memory>
#include <sqlite3.h>

namespace db {

namespace {

constexpr int kFirstChunk = 4096;
constexpr int kReportMs = 100;
// A chunk that takes longer than this is an order without an index, sorted at every
// read: the chunks grow, so that the walk sorts a few times rather than once a chunk.
constexpr int kSlowChunkMs = 50;
constexpr int kBusyWaitMs = 5000;

[[noreturn]] void fail(sqlite3 *h)
{
    throw DbError(ErrorCode::General, QString::fromUtf8(sqlite3_errmsg(h)));
}

void bind(sqlite3 *h, sqlite3_stmt *s, int i, const QVariant &v)
{
    int rc = SQLITE_OK;
    if (v.isNull()) {
        rc = sqlite3_bind_null(s, i);
    } else {
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(s, i, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(s, i, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(s, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(s, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        fail(h);
}

// The values come back as the program's own connection gives them, so that keys read
// here and keys read there compare equal.
QVariant column(sqlite3_stmt *s, int c)
{
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(s, c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, c));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                          sqlite3_column_bytes(s, c)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(s, c)), sqlite3_column_bytes(s, c)));
    default:
        return QVariant();
    }
}

QList<QVariantList> select(sqlite3 *h, const Query &q)
{
    const QByteArray text = q.sql.toUtf8();
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(h, text.constData(), static_cast<int>(text.size()), &raw, nullptr) != SQLITE_OK)
        fail(h);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> s(raw, sqlite3_finalize);
    for (int i = 0; i < q.params.size(); ++i)
        bind(h, raw, i + 1, q.params[i]);
    QList<QVariantList> rows;
    const int columns = sqlite3_column_count(raw);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << column(raw, c);
        rows << row;
    }
    if (rc != SQLITE_DONE)
        fail(h);
    return rows;
}

int stopRequested(void *p)
{
    return static_cast<std::atomic<bool> *>(p)->load() ? 1 : 0;
}

// The program's own connection may hold the file for a write: wait as it waits, but
// give up at once when stopped.
int waitWhileBusy(void *p, int tries)
{
    if (static_cast<std::atomic<bool> *>(p)->load() || tries * 2 >= kBusyWaitMs)
        return 0;
    sqlite3_sleep(2);
    return 1;
}

} // namespace

ListCounter::ListCounter(Database &db, std::optional<ListOrder> order, Query plain, int pageSize, Report report)
    : SideReader(db), m_path(db.path()), m_order(std::move(order)), m_plain(std::move(plain)), m_pageSize(pageSize),
      m_report(std::move(report))
{
    m_thread = std::thread([this] { run(); });
}

ListCounter::~ListCounter()
{
    stop();
}

void ListCounter::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void ListCounter::run()
{
    sqlite3 *h = nullptr;
    const QByteArray path = m_path.toUtf8();
    if (sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
        kalvora_sqlite_register(h) == SQLITE_OK) {
        // The same reading of double quotes as the program's connection.
        sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        sqlite3_busy_handler(h, waitWhileBusy, &m_stop);
        sqlite3_progress_handler(h, 1000, stopRequested, &m_stop);
        try {
            if (sqlite3_exec(h, "PRAGMA query_only = 1", nullptr, nullptr, nullptr) != SQLITE_OK)
                fail(h);
            if (m_order)
                walk(h);
            else
                count(h);
        } catch (const DbError &) {
            // Not counted: the list learns its length as it is scrolled.
        }
    }
    sqlite3_close(h);
}

void ListCounter::walk(sqlite3 *h)
{
    const ListOrder::Reader reader = [h](const Query &q) { return select(h, q); };
    Progress pending;
    QVariantList after;
    int rows = 0;
    int chunk = kFirstChunk;
    QElapsedTimer sinceReport;
    sinceReport.start();
    while (!m_stop) {
        QElapsedTimer took;
        took.start();
        const QList<QVariantList> keys = m_order->read(reader, after, chunk, true);
        for (const QVariantList &k : keys)
            if (++rows % m_pageSize == 0)
                pending.anchors << k;
        if (!keys.isEmpty())
            after = keys.last();
        const bool end = keys.size() < chunk;
        if (m_stop)
            return;
        if (end || sinceReport.elapsed() >= kReportMs) {
            pending.rows = rows;
            pending.done = end;
            m_report(std::move(pending));
            pending = Progress();
            pending.firstPage = rows / m_pageSize;
            sinceReport.restart();
        }
        if (end)
            return;
        if (took.elapsed() > kSlowChunkMs && chunk < (1 << 22))
            chunk *= 2;
    }
}

void ListCounter::count(sqlite3 *h)
{
    const QList<QVariantList> r =
        select(h, Query(QStringLiteral("SELECT count(*) FROM (%1)").arg(Database::translate(m_plain.sql)), m_plain.params));
    if (m_stop)
        return;
    Progress p;
    p.rows = r.isEmpty() ? 0 : r.first().value(0).toInt();
    p.done = true;
    m_report(std::move(p));
}

} // namespace db

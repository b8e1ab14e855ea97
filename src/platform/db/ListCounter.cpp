#include "ListCounter.h"

#include "PreparedReads.h"
#include "kalvora_sqlite.h"

#include <QElapsedTimer>
#include <sqlite3.h>

namespace db {

namespace {

constexpr int kFirstChunk = 4096;
constexpr int kReportMs = 100;
constexpr int kBusyWaitMs = 5000;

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
    : Holder(db), m_path(db.path()), m_order(std::move(order)), m_plain(std::move(plain)), m_pageSize(pageSize),
      m_report(std::move(report))
{
    m_thread = std::thread([this] { run(); });
}

ListCounter::~ListCounter()
{
    release();
}

void ListCounter::release()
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
        PreparedReads reads;
        reads.setConnection(h);
        try {
            reads.select(Query(QStringLiteral("PRAGMA query_only = 1")));
            if (m_order)
                walk(reads);
            else
                count(reads);
        } catch (const DbError &) {
            // Not counted: the list learns its length as it is scrolled.
        }
    }
    sqlite3_close(h);
    m_finished = true;
}

void ListCounter::walk(PreparedReads &reads)
{
    Progress pending;
    QVariantList after;
    int rows = 0;
    bool sorted = false;
    // Only the page boundaries are kept of the rows walked.
    const ListOrder::Walker run = [&](const Query &q) {
        const int n = reads.each(q, [&](const QVariantList &key) {
            if (++rows % m_pageSize == 0)
                pending.anchors << key;
            after = key;
        });
        sorted = sorted || reads.lastReadSorted();
        return n;
    };
    int chunk = kFirstChunk;
    QElapsedTimer sinceReport;
    sinceReport.start();
    while (!m_stop) {
        sorted = false;
        const QVariantList from = after; // the walk moves after on
        const bool end = m_order->walk(run, from, chunk, true) < chunk;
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
        // An order without an index sorts what is left at every chunk: fewer, longer
        // chunks then. Read on an index, a chunk stays short, so that a write of the
        // window never waits long for the shared lock.
        if (sorted && chunk < (1 << 22))
            chunk *= 2;
    }
}

void ListCounter::count(PreparedReads &reads)
{
    const QList<QVariantList> r =
        reads.select(Query(QStringLiteral("SELECT count(*) FROM (%1)").arg(Database::translate(m_plain.sql)), m_plain.params))
            .rows;
    if (m_stop)
        return;
    Progress p;
    p.rows = r.isEmpty() ? 0 : r.first().value(0).toInt();
    p.done = true;
    m_report(std::move(p));
}

} // namespace db

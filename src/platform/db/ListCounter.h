#pragma once

#include "Database.h"
#include "ListOrder.h"
#include "Query.h"

#include <QList>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

namespace db {

// Counts a list on a read-only connection and a thread of its own, so that the window
// showing the list never waits for the count. A list read by key is walked by key in
// chunks, each a read of its own: a write of the window then waits for one chunk at
// most, where one long read would hold the file's shared lock throughout. The walk
// hands back the key of every page's last row, so that any page can be read at once.
class PreparedReads;

class ListCounter : public Holder {
public:
    struct Progress {
        int rows = 0;                   // rows walked so far; all of them once done
        int firstPage = 0;              // the page whose last row anchors[0] is
        QList<QVariantList> anchors;    // keys of last rows of pages walked since the last report
        bool done = false;
    };
    // Called on the counting thread, in order; never after release() has returned.
    using Report = std::function<void(Progress)>;

    // Walks order's rows (keys only) when given, else counts plain's rows.
    ListCounter(Database &db, std::optional<ListOrder> order, Query plain, int pageSize, Report report);
    ~ListCounter() override;

    // Stops the count without waiting for it; finished() tells when it has stopped.
    void cancel() { m_stop = true; }
    bool finished() const { return m_finished; }
    // Stops the count and waits until its connection is closed.
    void release() override;

private:
    void run();
    void walk(PreparedReads &reads);
    void count(PreparedReads &reads);

    QString m_path;
    std::optional<ListOrder> m_order;
    Query m_plain;
    int m_pageSize;
    Report m_report;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

} // namespace db

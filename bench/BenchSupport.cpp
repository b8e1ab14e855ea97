/*
 * Times callables for the benchmarks and prepares the office, frame and SQLite connection they run
 * against. The times stay in run order until median() sorts its own copy, so a caller can still
 * pick out the first run.
 */
#include "BenchSupport.h"

#include "FillOffice.h"
#include "Frame.h"
#include "TestOffice.h"
#include "kalvora_sqlite.h"

#include <QElapsedTimer>
#include <algorithm>
#include <sqlite3.h>

namespace bench {

double elapsedMs(const std::function<void()> &run)
{
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}

std::vector<double> timesMs(int runs, const std::function<void()> &run, const std::function<void()> &setup)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        // An empty function tests false, so the default argument means no setup; calling it would
        // throw std::bad_function_call.
        if (setup)
            setup();
        ms.push_back(elapsedMs(run));
    }
    return ms;
}

double median(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    // Needs at least one time. An even count gives the upper middle: index 2 of four.
    return ms[ms.size() / 2];
}

void fillOffice(test::TestOffice &office, int clients, int cases)
{
    auto d = office.openDirect();
    tools::fillOffice(*d, clients, cases);
    d->execute(db::Query("UPDATE parameterek SET kelllogon = 0"));
}

void startFrame(core::Frame &frame)
{
    frame.resize(1280, 900);
    test::startMainMenu(frame);
}

sqlite3 *openStraight(const QString &path, int flags)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr) != SQLITE_OK ||
        kalvora_sqlite_register(db) != SQLITE_OK)
        qFatal("cannot open %s: %s", qPrintable(path), sqlite3_errmsg(db));
    // It writes as another workstation would: the window's list count holds the file a moment at a time.
    sqlite3_busy_timeout(db, 5000);
    return db;
}

} // namespace bench

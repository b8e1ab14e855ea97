// The partners register on an office of 50 000 partners: the main menu's button to the
// first screen of the grid (load, first activation, the first rows read), and the same
// query stepped straight through SQLite on the same file; the ratio of the two.
#include "Alap.h"
#include "Baseline.h"
#include "FillOffice.h"
#include "Frame.h"
#include "Partnerek.h"
#include "RegistersWindows.h"
#include "TestOffice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPartners = 50000;
constexpr double kTargetMs = 100;

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QElapsedTimer fill;
    fill.start();
    test::TestOffice office;
    {
        auto d = office.openDirect();
        tools::fillPartners(*d, kPartners);
        d->execute(db::Query("UPDATE parameterek SET kelllogon = 0"));
    }
    std::printf("bench_partners: %d partners generated in %.1f s\n", kPartners, fill.elapsed() / 1000.0);

    core::Frame frame(office.program());
    registers::registerWindows(frame);
    frame.resize(1280, 900);
    frame.show();
    if (!frame.showMainMenu())
        qFatal("the main menu did not start");
    bench::Straight straight(office.databasePath());

    // Each run opens a fresh window; "Bezár" then unloads it and shows the menu again,
    // outside the time taken.
    std::vector<double> runs;
    for (int i = 0; i < bench::kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        frame.mainMenu()->press(QStringLiteral("g11"));
        auto *w = frame.window<registers::Partnerek>(QStringLiteral("Partnerek"), false);
        if (!w)
            qFatal("the partners register did not open");
        bench::readFirstScreen(w->findChild<QTableView *>(QStringLiteral("DataGrid2")));
        runs.push_back(t.nsecsElapsed() / 1e6);
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("g7")), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const double firstMs = runs.front();
    std::sort(runs.begin(), runs.end());
    const double openMs = runs[runs.size() / 2];
    const double straightMs =
        bench::medianMs([&] { straight.firstScreen(db::Query(QStringLiteral("select * from partner order by pnev1"))); });
    std::printf("%-48s window %8.2f ms (first %.2f)   sqlite3 %7.2f ms   ratio %6.1f   target %.0f ms%s\n",
                "opened from the menu, 50 000 partners", openMs, firstMs, straightMs,
                openMs / std::max(straightMs, 0.001), kTargetMs, openMs <= kTargetMs ? "" : "   OVER");
    return 0;
}

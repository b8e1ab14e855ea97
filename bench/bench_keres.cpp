// The search hub on a large office: 200 000 clients and 500 000 cases. Times the first
// screen of the hub's activation and of a prefix search in each mode, and the same
// query run on the same file straight through SQLite, and prints the ratio.
#include "Baseline.h"
#include "CasesWindows.h"
#include "FillOffice.h"
#include "Frame.h"
#include "Keres.h"
#include "QueryModel.h"
#include "TestOffice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::medianMs;
using bench::readFirstScreen;
using bench::Straight;

constexpr int kClients = 200000;
constexpr int kCases = 500000;

void report(const char *what, double hubMs, double straightMs, const cases::Keres *hub)
{
    const auto *model = hub->findChild<db::QueryModel *>(QStringLiteral("forras"));
    std::printf("%-48s hub %8.2f ms   sqlite3 %7.2f ms   ratio %6.1f   rows known %6d%s, held %d\n", what, hubMs,
                straightMs, hubMs / std::max(straightMs, 0.001), model->rowCount(),
                model->canFetchMore() ? "+" : "", model->cachedRows());
}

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
        tools::fillOffice(*d, kClients, kCases);
        d->execute(db::Query("UPDATE parameterek SET kelllogon = 0"));
    }
    std::printf("bench_keres: %d clients, %d cases generated in %.1f s\n", kClients, kCases, fill.elapsed() / 1000.0);

    core::Frame frame(office.program());
    cases::registerWindows(frame);
    frame.resize(1280, 900);
    frame.show();
    if (!frame.showMainMenu())
        qFatal("the main menu did not start");
    Straight straight(office.databasePath());

    for (int mode : {1, 2}) {
        // The main menu opens the hub: its load, its first activation, the first screen.
        QElapsedTimer opening;
        opening.start();
        frame.mainMenu()->press(mode == 1 ? QStringLiteral("g3") : QStringLiteral("g4"));
        auto *hub = frame.window<cases::Keres>(QStringLiteral("Keres"), false);
        auto *grid = hub->findChild<QTableView *>(QStringLiteral("DataGrid1"));
        readFirstScreen(grid);
        const double openingMs = opening.nsecsElapsed() / 1e6;
        report(mode == 1 ? "opened from the menu, clients" : "opened from the menu, cases", openingMs,
               medianMs([&] { straight.firstScreen(hub->forrasQuery()); }), hub);
        auto *sub = qobject_cast<QMdiSubWindow *>(hub->parentWidget());
        auto *other = frame.addWindow(new QWidget);
        other->show();

        // Activation: another window was active; the user comes back to the hub.
        const double hubActivation = medianMs([&] {
            frame.area()->setActiveSubWindow(other);
            frame.area()->setActiveSubWindow(sub);
            readFirstScreen(grid);
        });
        const db::Query list = hub->forrasQuery();
        const double straightActivation = medianMs([&] { straight.firstScreen(list); });
        report(mode == 1 ? "activated again, clients" : "activated again, cases", hubActivation, straightActivation, hub);

        // Scrolled down page by page to row 10 000: each page is read by its offset.
        {
            auto *model = hub->findChild<db::QueryModel *>(QStringLiteral("forras"));
            QElapsedTimer t;
            t.start();
            double lastMs = 0;
            while (model->rowCount() < 10000 && model->canFetchMore()) {
                QElapsedTimer one;
                one.start();
                model->fetchMore();
                lastMs = one.nsecsElapsed() / 1e6;
            }
            std::printf("%-48s hub %8.0f ms in all, the last page %.1f ms; rows held %d\n",
                        mode == 1 ? "scrolled to row 10 000, clients" : "scrolled to row 10 000, cases",
                        t.nsecsElapsed() / 1e6, lastMs, model->cachedRows());
        }

        struct Search {
            const char *what, *box, *text;
        };
        const std::vector<Search> searches =
            mode == 1 ? std::vector<Search>{{"search, client name \"Kov\"", "ker1", "Kov"},
                                            {"search, place \"Szeged\"", "ker3", "Szeged"},
                                            {"search, name and place", "ker1", "Tóth"}}
                      : std::vector<Search>{{"search, case number \"123/\"", "ker1", "123/"},
                                            {"search, client name \"Nagy\"", "ker2", "Nagy"},
                                            {"search, start date \"2019.03.\"", "ker5", "2019.03."}};
        for (const Search &s : searches) {
            auto *box = hub->findChild<QLineEdit *>(QString::fromLatin1(s.box));
            double firstSearch = 0;
            const double hubSearch = medianMs([&] {
                box->setText(QString::fromUtf8(s.text));
                if (QLatin1String(s.what) == QLatin1String("search, name and place"))
                    hub->findChild<QLineEdit *>(QStringLiteral("ker3"))->setText(QStringLiteral("Szeged"));
                QTest::keyRelease(box, Qt::Key_Return);
                readFirstScreen(grid);
            }, &firstSearch);
            const db::Query filtered = hub->forrasQuery();
            double firstStraight = 0;
            const double straightSearch = medianMs([&] { straight.firstScreen(filtered); }, &firstStraight);
            // The first run tries to count the list; a list that did not fit is not counted again.
            report((QByteArray(s.what) + ", first").constData(), firstSearch, firstStraight, hub);
            report((QByteArray(s.what) + ", again").constData(), hubSearch, straightSearch, hub);
            box->clear();
            hub->findChild<QLineEdit *>(QStringLiteral("ker3"))->clear();
        }
        other->close();
        QTest::mouseClick(hub->findChild<QWidget *>(QStringLiteral("g2")), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return 0;
}

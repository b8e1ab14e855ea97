// The search hub on a large office: 200 000 clients and 500 000 cases. Times the first
// screen of the hub's activation and of a prefix search in each mode, and the same
// query run on the same file straight through SQLite, and prints the ratio.
#include "CasesWindows.h"
#include "FillOffice.h"
#include "Frame.h"
#include "Keres.h"
#include "QueryModel.h"
#include "TestOffice.h"
#include "kalvora_sqlite.h"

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
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kClients = 200000;
constexpr int kCases = 500000;
constexpr int kScreenRows = 40; // rows a maximized grid shows
constexpr int kRuns = 7;

// The median of a few runs; the first run alone where asked.
double medianMs(const std::function<void()> &run, double *firstMs = nullptr)
{
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    if (firstMs)
        *firstMs = ms.front();
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The rows a user sees first: every column of the first screen.
void readFirstScreen(QTableView *grid)
{
    QAbstractItemModel *m = grid->model();
    const int rows = std::min(kScreenRows, m->rowCount());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                (void)m->data(m->index(r, c));
}

// The same query, prepared and stepped to the end of the first screen on a connection of
// its own, with the same collation and val().
class Straight {
public:
    explicit Straight(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
            kalvora_sqlite_register(m_db) != SQLITE_OK)
            qFatal("cannot open %s: %s", qPrintable(path), sqlite3_errmsg(m_db));
    }
    ~Straight() { sqlite3_close(m_db); }
    Straight(const Straight &) = delete;
    Straight &operator=(const Straight &) = delete;

    int firstScreen(const db::Query &q)
    {
        sqlite3_stmt *s = nullptr;
        const QByteArray sql = q.sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql.constData(), sqlite3_errmsg(m_db));
        std::vector<QByteArray> texts;
        texts.reserve(q.params.size());
        for (int i = 0; i < q.params.size(); ++i) {
            const QVariant &v = q.params[i];
            if (v.typeId() == QMetaType::QString) {
                texts.push_back(v.toString().toUtf8());
                sqlite3_bind_text(s, i + 1, texts.back().constData(), static_cast<int>(texts.back().size()), SQLITE_STATIC);
            } else {
                sqlite3_bind_int64(s, i + 1, v.toLongLong());
            }
        }
        int rows = 0;
        while (rows < kScreenRows && sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                (void)sqlite3_column_text(s, c);
            ++rows;
        }
        sqlite3_finalize(s);
        return rows;
    }

private:
    sqlite3 *m_db = nullptr;
};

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

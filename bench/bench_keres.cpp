// The search hub on a large office, at a tenth of the size and at the full size (200 000
// clients and 500 000 cases), so that the growth of each cost with the office is seen.
// Times the hub's first screen when opened from the menu and when activated again, a
// screen deep in the list and at its end, the jump to the end, the count, a scroll from
// end to end and the prefix searches, with the same query run on the same file straight
// through SQLite beside each, and the resident high-water mark of a process that shows
// the whole case list against one that shows an empty list.
#include "BenchSupport.h"
#include "CasesWindows.h"
#include "Frame.h"
#include "Keres.h"
#include "QueryModel.h"
#include "TestOffice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

constexpr int kScreenRows = 40; // rows a maximized grid shows
constexpr int kRuns = 7;

struct Size {
    const char *name;
    int clients, cases;
};
const Size kSizes[] = {{"a tenth", 20000, 50000}, {"full", 200000, 500000}};

// The median of a few runs; the first run alone where asked.
double medianMs(const std::function<void()> &run, double *firstMs = nullptr, int runs = kRuns)
{
    const std::vector<double> ms = bench::timesMs(runs, run);
    if (firstMs)
        *firstMs = ms.front();
    return bench::median(ms);
}

using bench::elapsedMs;

// The rows a user sees from a row on: every shown column of a screen.
void readScreen(QTableView *grid, int from = 0)
{
    QAbstractItemModel *m = grid->model();
    const int to = std::min(from + kScreenRows, m->rowCount());
    for (int r = from; r < to; ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                (void)m->data(m->index(r, c));
}

// The same query, prepared and stepped to the end of a screen on a connection of its
// own, with the same collation and val().
class Straight {
public:
    explicit Straight(const QString &path) : m_db(bench::openStraight(path, SQLITE_OPEN_READONLY)) {}
    ~Straight() { sqlite3_close(m_db); }
    void letGo() { sqlite3_db_release_memory(m_db); }
    Straight(const Straight &) = delete;
    Straight &operator=(const Straight &) = delete;

    // A screen of the list from offset rows on; an OFFSET walks every row before it.
    int screen(const db::Query &q, int offset = 0)
    {
        QString text = q.sql.trimmed();
        while (text.endsWith(QLatin1Char(';')))
            text.chop(1);
        if (offset > 0)
            text = QStringLiteral("SELECT * FROM (%1) LIMIT -1 OFFSET %2").arg(text).arg(offset);
        sqlite3_stmt *s = nullptr;
        const QByteArray sql = text.toUtf8();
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

// One line of the table: the hub's figure and SQLite's beside it, per size.
struct Figure {
    std::string what;
    std::map<std::string, std::pair<double, double>> bySize; // hub ms, sqlite3 ms (< 0: none)
    std::string unit = "ms";
};
std::vector<Figure> figures;

void record(const std::string &what, const char *size, double hub, double straight = -1, const char *unit = "ms")
{
    auto it = std::find_if(figures.begin(), figures.end(), [&](const Figure &f) { return f.what == what; });
    if (it == figures.end()) {
        figures.push_back(Figure{what, {}, unit});
        it = figures.end() - 1;
    }
    it->bySize[size] = {hub, straight};
    std::printf("  %-52s %10.2f %s", what.c_str(), hub, unit);
    if (straight >= 0)
        std::printf("   sqlite3 %8.2f ms   ratio %7.1f", straight, hub / std::max(straight, 0.001));
    std::printf("\n");
    std::fflush(stdout);
}

void printTable()
{
    std::printf("\n| figure |");
    for (const Size &s : kSizes)
        std::printf(" %s (%d clients, %d cases): hub | sqlite3 | ratio |", s.name, s.clients, s.cases);
    std::printf("\n|---|");
    for (size_t i = 0; i < std::size(kSizes); ++i)
        std::printf("---:|---:|---:|");
    std::printf("\n");
    for (const Figure &f : figures) {
        std::printf("| %s |", f.what.c_str());
        for (const Size &s : kSizes) {
            const auto it = f.bySize.find(s.name);
            if (it == f.bySize.end()) {
                std::printf(" | | |");
                continue;
            }
            const auto [hub, straight] = it->second;
            if (straight >= 0)
                std::printf(" %.2f %s | %.2f ms | %.1f |", hub, f.unit.c_str(), straight, hub / std::max(straight, 0.001));
            else
                std::printf(" %.2f %s | | |", hub, f.unit.c_str());
        }
        std::printf("\n");
    }
}

db::QueryModel *modelOf(cases::Keres *hub)
{
    return hub->findChild<db::QueryModel *>(QStringLiteral("forras"));
}

// Waits, with the window's events running, until the list is counted.
double waitForCount(db::QueryModel *model)
{
    return elapsedMs([&] {
        while (model->canFetchMore())
            QTest::qWait(1);
    });
}

// Reads one row in each of many pages at the start of the list, so that the pages read
// next are not held any more.
void forgetPages(QTableView *grid)
{
    QAbstractItemModel *m = grid->model();
    for (int k = 0; k < 60 && k * 64 < m->rowCount(); ++k)
        (void)m->data(m->index(k * 64, 0));
}

// The hub of a started program in a mode, opened from the main menu.
cases::Keres *openHub(core::Frame &frame, int mode)
{
    frame.mainMenu()->press(mode == 1 ? QStringLiteral("g3") : QStringLiteral("g4"));
    return frame.window<cases::Keres>(QStringLiteral("Keres"), false);
}

void measure(const Size &size)
{
    QElapsedTimer fill;
    fill.start();
    test::TestOffice office;
    bench::fillOffice(office, size.clients, size.cases);
    std::printf("\nbench_keres, %s: %d clients, %d cases generated in %.1f s\n", size.name, size.clients, size.cases,
                fill.elapsed() / 1000.0);

    core::Frame frame(office.program());
    cases::registerWindows(frame);
    bench::startFrame(frame);
    Straight straight(office.databasePath());

    for (int mode : {1, 2}) {
        const std::string list = mode == 1 ? "clients" : "cases";
        cases::Keres *hub = nullptr;
        QTableView *grid = nullptr;
        // The main menu opens the hub: its load, its first activation, the first screen.
        const double openingMs = elapsedMs([&] {
            hub = openHub(frame, mode);
            grid = hub->findChild<QTableView *>(QStringLiteral("DataGrid1"));
            readScreen(grid);
        });
        const double straightFirst = medianMs([&] { straight.screen(hub->forrasQuery()); });
        record("opened from the menu, " + list, size.name, openingMs, straightFirst);
        db::QueryModel *model = modelOf(hub);
        auto *sub = qobject_cast<QMdiSubWindow *>(hub->parentWidget());
        auto *other = frame.addWindow(new QWidget);
        other->show();

        // Activation: another window was active; the user comes back to the hub.
        const double activation = medianMs([&] {
            frame.area()->setActiveSubWindow(other);
            frame.area()->setActiveSubWindow(sub);
            readScreen(grid);
        });
        record("activated again, " + list, size.name, activation, straightFirst);

        const db::Query q = hub->forrasQuery();
        model->setQuery(q);
        const double counted = waitForCount(model);
        record("counted after (beside the window), " + list, size.name, counted);
        const int n = model->rowCount();
        if (model->canFetchMore() || n < 1000)
            qFatal("the list was not counted: %d rows", n);
        std::printf("  (the %s list holds %d rows; its middle screen begins at row %d)\n", list.c_str(), n, n / 2 / 64 * 64);

        // A screen at any depth against the first one: the list run afresh (written
        // another way, it is another query) for its first screen, then screens in the
        // middle and at the end, none of them held. SQLite lets go of its page cache
        // before each run, here and in the straight run, as after a while of other work.
        db::Database *database = office.program().database();
        auto letGo = [&] {
            database->execute(db::Query("PRAGMA shrink_memory"));
            straight.letGo();
        };
        const double straightCold = medianMs([&] {
            straight.letGo();
            straight.screen(q);
        });
        int run = 0;
        const double first = medianMs([&] {
            letGo();
            model->setQuery(db::Query(q.sql + QString(1 + run++ % 2, QLatin1Char(' ')), q.params));
            readScreen(grid);
        });
        record("the list run afresh, first screen, " + list, size.name, first, straightCold);
        model->setQuery(q);
        waitForCount(model);
        const int middle = n / 2 / 64 * 64;
        run = 0;
        const double deep = medianMs([&] {
            letGo();
            const int r = middle + (run++) * 47 * 64;
            grid->scrollTo(model->index(r, 0), QAbstractItemView::PositionAtTop);
            readScreen(grid, r);
        });
        record("a screen in the middle, " + list, size.name, deep, straightCold);
        std::vector<double> lastMs;
        for (int i = 0; i < kRuns; ++i) {
            forgetPages(grid);
            letGo();
            lastMs.push_back(elapsedMs([&] {
                grid->scrollTo(model->index(n - 1, 0), QAbstractItemView::PositionAtBottom);
                readScreen(grid, n - kScreenRows);
            }));
        }
        std::sort(lastMs.begin(), lastMs.end());
        record("the last screen, " + list, size.name, lastMs[lastMs.size() / 2], straightCold);
        record("the middle screen against the first one, " + list, size.name, deep / std::max(first, 0.001), -1, "x");
        record("the last screen against the first one, " + list, size.name,
               lastMs[lastMs.size() / 2] / std::max(first, 0.001), -1, "x");
        record("the middle screen by OFFSET, straight through SQLite, " + list, size.name,
               medianMs([&] { straight.screen(q, middle); }, nullptr, 3));

        // As a user jumps: Ctrl+Home, then Ctrl+End; then the scroll bar dragged to the bottom.
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        forgetPages(grid);
        const double ctrlEnd = elapsedMs([&] {
            QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
            readScreen(grid, n - kScreenRows);
        });
        if (grid->currentIndex().row() != n - 1)
            qFatal("Ctrl+End landed on row %d of %d", grid->currentIndex().row(), n);
        record("Ctrl+End to the last row, " + list, size.name, ctrlEnd);
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        forgetPages(grid);
        const double dragged = elapsedMs([&] {
            grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
            readScreen(grid, n - kScreenRows);
        });
        if (grid->rowAt(grid->viewport()->height() - 2) != n - 1)
            qFatal("the scroll bar at the bottom shows row %d of %d", grid->rowAt(grid->viewport()->height() - 2), n);
        record("scroll bar to the bottom, " + list, size.name, dragged);

        // What the grid's own painting of a screen adds, its rows held.
        record("the grid painted, a screen of rows held, " + list, size.name,
               medianMs([&] { grid->viewport()->repaint(); }));

        // Scrolled from end to end a screen at a time.
        {
            QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
            double slowest = 0;
            QElapsedTimer all;
            all.start();
            for (int r = 0; r < n; r += kScreenRows) {
                QElapsedTimer one;
                one.start();
                readScreen(grid, r);
                slowest = std::max(slowest, one.nsecsElapsed() / 1e6);
            }
            record("scrolled end to end, all screens, " + list, size.name, all.nsecsElapsed() / 1e6);
            record("scrolled end to end, the slowest screen, " + list, size.name, slowest, straightFirst);
        }

        struct Search {
            const char *what, *box, *text, *place;
        };
        const std::vector<Search> searches =
            mode == 1 ? std::vector<Search>{{"search, client name \"Kov\"", "ker1", "Kov", nullptr},
                                            {"search, place \"Szeged\"", "ker3", "Szeged", nullptr},
                                            {"search, name \"Tóth\" and place \"Szeged\"", "ker1", "Tóth", "Szeged"}}
                      : std::vector<Search>{{"search, case number \"123/\"", "ker1", "123/", nullptr},
                                            {"search, client name \"Nagy\"", "ker2", "Nagy", nullptr},
                                            {"search, start date \"2019.03.\"", "ker5", "2019.03.", nullptr}};
        for (const Search &s : searches) {
            auto *box = hub->findChild<QLineEdit *>(QString::fromLatin1(s.box));
            auto *place = hub->findChild<QLineEdit *>(QStringLiteral("ker3"));
            double firstSearch = 0;
            const double hubSearch = medianMs(
                [&] {
                    box->setText(QString::fromUtf8(s.text));
                    if (s.place)
                        place->setText(QString::fromUtf8(s.place));
                    QTest::keyRelease(box, Qt::Key_Return);
                    readScreen(grid);
                },
                &firstSearch);
            const db::Query filtered = hub->forrasQuery();
            double firstStraight = 0;
            const double straightSearch = medianMs([&] { straight.screen(filtered); }, &firstStraight);
            record(std::string(s.what) + ", first", size.name, firstSearch, firstStraight);
            record(std::string(s.what) + ", again", size.name, hubSearch, straightSearch);
            box->clear();
            place->clear();
        }
        other->close();
        QTest::mouseClick(hub->findChild<QWidget *>(QStringLiteral("g2")), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Memory: a process that shows the case list scrolled from end to end against one
    // that shows an empty list.
    auto child = [&](const QStringList &args) {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), args);
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            qFatal("the memory run failed: %s", p.readAllStandardError().constData());
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toDouble();
    };
    const double empty = child({QStringLiteral("--memory-empty")});
    const double whole = child({QStringLiteral("--memory-scrolled"), office.programFolder()});
    record("resident high-water mark, empty case list", size.name, empty, -1, "MB");
    record("resident high-water mark, case list scrolled end to end", size.name, whole, -1, "MB");
    record("the difference", size.name, whole - empty, -1, "MB");
}

// The resident high-water mark (VmHWM), in MB.
double peakResidentMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/status");
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    qFatal("no VmHWM in /proc/self/status");
}

// From here on the high-water mark counts: opening the database hashes the account's
// password with much memory, and that is no cost of the list.
void resetPeakResident()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (!f.open(QIODevice::WriteOnly) || f.write("5") != 1)
        qFatal("cannot reset the resident high-water mark");
}

// One run of the memory figure: the case list of an office (an empty one without a
// folder), opened from the menu, counted and scrolled a screen at a time to its end.
int memoryRun(const QString &programFolder)
{
    std::unique_ptr<test::TestOffice> empty;
    test::RecordingBoxes boxes;
    test::ScriptedDialogs dialogs;
    test::FixedClock clock;
    std::unique_ptr<core::Program> program;
    if (programFolder.isEmpty()) {
        empty = std::make_unique<test::TestOffice>();
        auto d = empty->openDirect();
        d->execute(db::Query("UPDATE parameterek SET kelllogon = 0"));
    } else {
        program = std::make_unique<core::Program>(programFolder, core::Services{&boxes, &dialogs, &clock});
    }
    core::Frame frame(empty ? empty->program() : *program);
    cases::registerWindows(frame);
    bench::startFrame(frame);
    QCoreApplication::processEvents();
    resetPeakResident();
    cases::Keres *hub = openHub(frame, 2);
    auto *grid = hub->findChild<QTableView *>(QStringLiteral("DataGrid1"));
    db::QueryModel *model = modelOf(hub);
    waitForCount(model);
    QScrollBar *bar = grid->verticalScrollBar();
    for (int step = 0; bar->value() < bar->maximum() || step == 0; ++step) {
        bar->setValue(bar->value() + bar->pageStep());
        readScreen(grid, bar->value());
        if (step % 50 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    std::printf("%.1f\n", peakResidentMb());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--memory-empty"))
        return memoryRun(QString());
    if (args.value(1) == QLatin1String("--memory-scrolled"))
        return memoryRun(args.value(2));
    // "--tenth" measures the smaller office alone.
    for (const Size &s : kSizes)
        if (args.value(1) != QLatin1String("--tenth") || &s == &kSizes[0])
            measure(s);
    printTable();
    return 0;
}

// The case window on a large office: 200 000 clients and 500 000 cases. Times opening a
// case from the hub, the window's activation with its five lists, the type-ahead in the
// client box, a save and the duplicate test of a new case; beside each, the same work
// done straight through SQLite on the same file, and the ratio.
#include "BenchSupport.h"
#include "CasesWindows.h"
#include "ClientNames.h"
#include "Frame.h"
#include "Keres.h"
#include "LockableComboBox.h"
#include "TestOffice.h"
#include "Ugyek.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kClients = 200000;
constexpr int kCases = 500000;
// An odd number of runs has one in the middle: of 7 sorted times the median is the fourth.
constexpr int kRuns = 7;

// Resident memory of the process, in bytes.
qint64 residentBytes()
{
    // The second field of statm is the resident set counted in pages, so it is multiplied by the
    // page size: 25 000 pages of 4 096 bytes are 102 400 000 bytes. Where the file cannot be
    // opened both readings are 0, and so is the growth worked out from them.
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// The same work on a connection of its own, with the same collation and val().
class Straight {
public:
    // Opened for writing too, since run() also takes the UPDATE statements below. Without
    // SQLITE_OPEN_CREATE, SQLite does not make an empty database out of a wrong path.
    explicit Straight(const QString &path) : m_db(bench::openStraight(path, SQLITE_OPEN_READWRITE)) {}
    ~Straight() { sqlite3_close(m_db); }
    // A copy would close the same connection a second time in its destructor.
    Straight(const Straight &) = delete;
    Straight &operator=(const Straight &) = delete;

    // Steps a statement to its end, reading every column; gives the rows.
    int run(const char *sql, const QList<QByteArray> &texts = {})
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql, sqlite3_errmsg(m_db));
        // SQLite numbers parameters from 1, hence i + 1. SQLITE_STATIC makes it keep the pointer
        // without copying, which holds because texts outlives the statement finalized below.
        for (int i = 0; i < texts.size(); ++i)
            sqlite3_bind_text(s, i + 1, texts[i].constData(), static_cast<int>(texts[i].size()), SQLITE_STATIC);
        int rows = 0;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            // Asking for each column as text makes SQLite fetch and convert the values, so the
            // figure covers reading the rows and not just finding them. An UPDATE gives no row and
            // leaves the loop at once with a count of 0.
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                (void)sqlite3_column_text(s, c);
            ++rows;
        }
        // A busy or failed statement ends the program here; otherwise a statement cut short would
        // be timed as a fast one.
        if (rc != SQLITE_DONE)
            qFatal("%s: %s", sql, sqlite3_errmsg(m_db));
        sqlite3_finalize(s);
        return rows;
    }

private:
    sqlite3 *m_db = nullptr;
};

void report(const char *what, double windowMs, double straightMs, const char *note = "")
{
    // The floor of 0.001 ms keeps the division from zero: 5 ms against 0 prints a ratio of 5000.0.
    std::printf("%-52s window %8.2f ms   sqlite3 %7.2f ms   ratio %6.1f  %s\n", what, windowMs, straightMs,
                windowMs / std::max(straightMs, 0.001), note);
}

// The LEFT JOIN keeps a case whose client row is missing; unev1 is then null.
const char *const kCaseLookup = "SELECT ugyek.*, ugyfelek.unev1 FROM ugyek LEFT JOIN ugyfelek ON ugyek.ugyfelkod = "
                                "ugyfelek.ukod WHERE ugyek.ugyszam = ?";
const char *const kClientList = "SELECT ukod, unev1 FROM ugyfelek ORDER BY unev1";

} // namespace

int main(int argc, char *argv[])
{
    // A platform already set in the environment wins. The variable has to be in place before
    // QApplication is constructed, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QElapsedTimer fill;
    fill.start();
    test::TestOffice office;
    bench::fillOffice(office, kClients, kCases);
    {
        // Fills the lists behind the case window's combo boxes; the duplicate test further down
        // types "Büntető" and "Dr. Tóth Gábor" from these rows. The block ends d before the frame
        // and the straight connection are made.
        auto d = office.openDirect();
        for (const char *t : {"Polgári peres", "Büntető", "Munkaügyi", "Családjogi", "Ingatlan"})
            d->execute(db::Query("INSERT INTO tipusok (tipus) VALUES (?)", {QString::fromUtf8(t)}));
        for (const char *u : {"Dr. Kovács Péter", "Dr. Szabó Éva", "Dr. Tóth Gábor"})
            d->execute(db::Query("INSERT INTO ugyvedek (ugyvednev) VALUES (?)", {QString::fromUtf8(u)}));
        for (const char *o : {"Magyarország", "Ausztria", "Németország", "Szlovákia"})
            d->execute(db::Query("INSERT INTO orszagok (orszagnev) VALUES (?)", {QString::fromUtf8(o)}));
    }
    std::printf("bench_ugyek: %d clients, %d cases generated in %.1f s\n", kClients, kCases, fill.elapsed() / 1000.0);

    core::Frame frame(office.program());
    cases::registerWindows(frame);
    bench::startFrame(frame);
    Straight straight(office.databasePath());

    frame.mainMenu()->press(QStringLiteral("g4"));
    auto *hub = frame.window<cases::Keres>(QStringLiteral("Keres"), false);
    // The area activates subwindows, not the windows inside them, so the hub's enclosing
    // QMdiSubWindow is kept for switching back to it.
    auto *hubSub = qobject_cast<QMdiSubWindow *>(hub->parentWidget());
    auto *ksorsz = hub->findChild<QLineEdit *>(QStringLiteral("ksorsz"));
    // Opens a case as the hub does: the number goes into the hub's box before the window is
    // fetched, loaded, filled and shown. Here frame.window is called without false, so it makes
    // the window when there is none, as at the first opening and after "Bezár".
    auto open = [&](const QString &number) {
        ksorsz->setText(number);
        auto *w = frame.window<cases::Ugyek>(QStringLiteral("Ugyek"));
        w->ensureLoaded();
        w->ugyfeltolt();
        frame.showWindow(w);
        return w;
    };
    const QByteArray first = "1/1995", middle = "8064/2010", outside = "12345/2003";

    // The first opening: the window is made and reads every client for its list.
    const qint64 before = residentBytes();
    const double firstOpen = bench::elapsedMs([&] { open(QString::fromLatin1(middle)); });
    // This growth takes in the window and whatever else the opening allocated, so it is printed
    // beside the list's own byte count and not in place of it.
    const qint64 grown = residentBytes() - before;
    auto *names = frame.findChild<cases::ClientNames *>(QStringLiteral("ugyfelnevlista"));
    // Both sides are timed once, without a median, because a first opening happens only once in a
    // process.
    report("first opening of a case (reads the 200 000 clients)", firstOpen, bench::elapsedMs([&] {
               straight.run(kCaseLookup, {middle});
               straight.run(kClientList);
           }));
    std::printf("%-52s list %6.1f MB held, process grew %6.1f MB\n", "memory of the client list",
                names->bytes() / 1048576.0, grown / 1048576.0);

    // Opening again from the hub, at any place of the list and under any filter.
    struct Opening {
        const char *what;
        QByteArray number;
        const char *filter;
    };
    // The filtered row stands last because nothing in this function empties ker1 again; a row
    // added after it would be measured with the filter text still there.
    const Opening openings[] = {{"opening, the list's first case", first, ""},
                                {"opening, a case in the middle", middle, ""},
                                {"opening, a case deep in the list", outside, ""},
                                {"opening under the filter \"123/\"", "123/2001", "123/"}};
    for (const Opening &o : openings) {
        if (*o.filter) {
            frame.area()->setActiveSubWindow(hubSub);
            auto *ker1 = hub->findChild<QLineEdit *>(QStringLiteral("ker1"));
            ker1->setText(QString::fromLatin1(o.filter));
            hub->szukites();
        }
        std::vector<double> ms;
        for (int i = 0; i < kRuns; ++i) {
            // Going back to the hub is left out of the time, so each run starts from the hub and
            // includes the switch to the case window.
            frame.area()->setActiveSubWindow(hubSub);
            ms.push_back(bench::elapsedMs([&] { open(QString::fromLatin1(o.number)); }));
        }
        report(o.what, bench::median(ms), bench::medianMs(kRuns, [&] { straight.run(kCaseLookup, {o.number}); }));
    }
    // Closed with "Bezár" and opened again: a new window, the list kept by the frame.
    {
        std::vector<double> ms;
        for (int i = 0; i < kRuns; ++i) {
            QTest::mouseClick(
                frame.window(QStringLiteral("Ugyek"), false)->findChild<QPushButton *>(QStringLiteral("g7")),
                Qt::LeftButton);
            // A window given to deleteLater is destroyed only when its DeferredDelete event is
            // delivered, and no event loop runs here to do it. Sending these events by hand,
            // untimed, removes the old window before the next opening.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ms.push_back(bench::elapsedMs([&] { open(QString::fromLatin1(middle)); }));
        }
        report("opening after \"Bezár\" (a new window)", bench::median(ms),
               bench::medianMs(kRuns, [&] { straight.run(kCaseLookup, {middle}); }));
    }

    // Activation: the five lists are refilled, each keeping its text.
    auto *w = frame.window<cases::Ugyek>(QStringLiteral("Ugyek"), false);
    // Taken only now, because the "Bezár" runs above destroyed the earlier windows and a pointer
    // from before them would dangle.
    auto *caseSub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    // Activating a subwindow that is already active changes nothing, so the hub is activated
    // first, outside the time.
    auto activate = [&] {
        frame.area()->setActiveSubWindow(hubSub);
        return bench::elapsedMs([&] { frame.area()->setActiveSubWindow(caseSub); });
    };
    // One figure for reading the client list, set beside every activation and the list read alone.
    const double straightList = bench::medianMs(kRuns, [&] { straight.run(kClientList); });
    {
        std::vector<double> ms;
        for (int i = 0; i < kRuns; ++i)
            ms.push_back(activate());
        report("activation, nothing changed since", bench::median(ms), straightList);
    }
    {
        std::vector<double> firstMs, secondMs;
        for (int i = 0; i < kRuns; ++i) {
            // The write goes through the straight connection, so to the office's own connection it
            // is somebody else's change. It touches unev2, which the client list does not read:
            // the names stay the same and only the cost of noticing the write is added.
            straight.run("UPDATE ugyfelek SET unev2 = ? WHERE ukod = 17", {QByteArray::number(i)});
            firstMs.push_back(activate());
            // Nothing is written between the two activations, so this one shows whether the cost
            // of the first comes back.
            secondMs.push_back(activate());
        }
        report("activation after another workstation wrote", bench::median(firstMs), straightList);
        report("activation again", bench::median(secondMs), straightList);
    }

    {
        std::vector<double> ms;
        for (int i = 0; i < kRuns; ++i) {
            // A new object for each run, so that no names are left from the run before;
            // constructing it is not timed.
            cases::ClientNames alone;
            ms.push_back(bench::elapsedMs([&] { alone.fill(*office.program().database()); }));
        }
        report("the client list read alone", bench::median(ms), straightList);
    }

    // Type-ahead in the client box of a new case: each key finds the first name that
    // begins with what was typed, from the top of the list.
    w->ujugy();
    auto *client = w->findChild<core::LockableComboBox *>(QStringLiteral("ugyfelnev"));
    client->setFocus(Qt::MouseFocusReason);
    struct Key {
        const char *what, *prefix;
        QChar key;
    };
    // The order matters: each key is added to what the earlier ones typed, and prefix is the whole
    // text after that key. "Kov" followed by q makes "Kovq".
    const Key keys[] = {{"type-ahead \"K\"", "K", QLatin1Char('K')},
                        {"type-ahead \"Ko\"", "Ko", QLatin1Char('o')},
                        {"type-ahead \"Kov\"", "Kov", QLatin1Char('v')},
                        {"type-ahead \"Kovq\", no name: the whole list", "Kovq", QLatin1Char('q')}};
    for (const Key &k : keys) {
        // Timed once, since a second press of the same key would type another letter and search
        // for a different text.
        const double ms =
            bench::elapsedMs([&] { QTest::sendKeyEvent(QTest::Click, client, Qt::Key_unknown, QString(k.key), Qt::NoModifier); });
        const QByteArray prefix = k.prefix;
        // The one bound text serves both places of ?1: for "Kov" the first 3 characters of each
        // name are compared with it. "Kovq" matches nothing, so all 200 000 rows are tested.
        report(k.what, ms, bench::medianMs(kRuns, [&] {
                   straight.run("SELECT ukod FROM ugyfelek WHERE substr(unev1, 1, length(?1)) = ?1 COLLATE HU "
                                "ORDER BY unev1 LIMIT 1",
                                {prefix});
               }));
    }
    client->hidePopup();

    // A save of a changed case, and the duplicate test of a new one.
    frame.area()->setActiveSubWindow(hubSub);
    office.boxes.answers.clear();
    // The answer is queued before open(), because the question comes up inside that call.
    office.boxes.answers << ui::Answer::Yes; // the new case may go
    open(QString::fromLatin1(middle));
    auto *remark = w->findChild<QPlainTextEdit *>(QStringLiteral("megjegyzes"));
    auto press = [&](const char *name) { w->findChild<QPushButton *>(QString::fromLatin1(name))->click(); };
    {
        std::vector<double> ms;
        for (int i = 0; i < kRuns; ++i) {
            // Pressing g4 and changing the text are not timed. The remark runs from "Határidő 0"
            // to "Határidő 6", so each save has something new to write.
            press("g4");
            remark->setPlainText(QStringLiteral("Határidő %1").arg(i));
            ms.push_back(bench::elapsedMs([&] { press("g5"); }));
        }
        // A failed save shows a box and returns nothing to the caller, so the last box shown is
        // examined; without this the time of a failure would be reported as a save.
        if (!office.boxes.shown.isEmpty() && office.boxes.shown.last().style == ui::BoxStyle::PlatformError)
            qFatal("the save failed: %s", qPrintable(office.boxes.shown.last().text));
        // Outside a transaction SQLite commits each statement by itself, so this figure includes
        // the commit.
        report("save of a changed case", bench::median(ms), bench::medianMs(kRuns, [&] {
                   straight.run("UPDATE ugyek SET megjegyzes = ? WHERE ugyszam = ?", {"x", middle});
               }));
    }
    {
        std::vector<double> ms;
        for (int i = 0; i < kRuns; ++i) {
            w->ujugy();
            w->findChild<QLineEdit *>(QStringLiteral("ugyszam"))->setText(QStringLiteral("8064/2010"));
            client->setEditText(QStringLiteral("Valaki"));
            w->findChild<core::LockableComboBox *>(QStringLiteral("ugytipus"))->setEditText(QStringLiteral("Büntető"));
            w->findChild<core::LockableComboBox *>(QStringLiteral("ugyved"))
                ->setEditText(QStringLiteral("Dr. Tóth Gábor"));
            // Emptied just before the press, so that the count of exactly one below belongs to the
            // duplicate test and not to a question asked by ujugy().
            office.boxes.shown.clear();
            ms.push_back(bench::elapsedMs([&] { press("g5"); }));
            if (office.boxes.shown.size() != 1)
                qFatal("the duplicate test did not answer");
            // The refused case is still unsaved; this Yes is for the question whether it may go,
            // asked when the next run starts a new one.
            office.boxes.answers << ui::Answer::Yes;
        }
        report("duplicate test of a new case", bench::median(ms),
               bench::medianMs(kRuns, [&] { straight.run("SELECT 1 FROM ugyek WHERE ugyszam = ?", {middle}); }));
    }
    frame.finish(0);
    return 0;
}

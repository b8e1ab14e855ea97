// The registers on large offices, each figure beside the same work done straight through
// SQLite on the same file:
// - the postal-code register over a whole national register (3 500 Hungarian postal codes
//   and 20 000 of other countries): a country chosen, to the first screen of its grid;
// - the list editor's delete on an office of 500 000 cases: refused for a value that cases
//   use, done for one that nothing uses (every column that may name it is looked up);
// - the partners register on an office of 50 000 partners: the main menu's button to the
//   first screen of its grid, the window new each time.
#include "Alap.h"
#include "BenchSupport.h"
#include "Egyebadat.h"
#include "FillOffice.h"
#include "Frame.h"
#include "Irszam.h"
#include "Partnerek.h"
#include "RegistersWindows.h"
#include "TestOffice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kRuns = 9;
constexpr int kScreenRows = 30; // rows the register's grid shows at once

// The median of the runs; setup runs before each and is not timed.
double median(const std::function<void()> &setup, const std::function<void()> &run)
{
    return bench::medianMs(kRuns, run, setup);
}

// One connection of its own, with the collation and val() the office's rules use.
class Raw {
public:
    explicit Raw(const QString &path)
    {
        m_db = bench::openStraight(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~Raw() { sqlite3_close(m_db); }
    Raw(const Raw &) = delete;
    Raw &operator=(const Raw &) = delete;

    // Steps the statement with one bound text through at most `rows` rows, reading every
    // column; the result code of the last step.
    int run(const char *sql, const QString &value, int rows = 1)
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql, sqlite3_errmsg(m_db));
        const QByteArray text = value.toUtf8();
        sqlite3_bind_text(s, 1, text.constData(), static_cast<int>(text.size()), SQLITE_STATIC);
        int rc = SQLITE_ROW;
        for (int n = 0; n < rows && (rc = sqlite3_step(s)) == SQLITE_ROW; ++n)
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                (void)sqlite3_column_text(s, c);
        sqlite3_finalize(s);
        return rc;
    }
    // The delete, then undone: the rules run as the editor's delete runs them.
    void tryDelete(const char *sql, const QString &value)
    {
        sqlite3_exec(m_db, "SAVEPOINT bench", nullptr, nullptr, nullptr);
        run(sql, value);
        sqlite3_exec(m_db, "ROLLBACK TO bench; RELEASE bench", nullptr, nullptr, nullptr);
    }

private:
    sqlite3 *m_db = nullptr;
};

void report(const char *what, double windowMs, double rawMs)
{
    std::printf("%-58s window %8.2f ms   sqlite3 %7.2f ms   ratio %6.1f\n", what, windowMs, rawMs,
                windowMs / std::max(rawMs, 0.001));
}

struct Started {
    test::TestOffice office;
    core::Frame frame{office.program()};
    void start()
    {
        registers::registerWindows(frame);
        frame.show();
        if (!frame.showMainMenu())
            qFatal("the main menu did not start");
        office.program().state().aktjog = QString(20, QLatin1Char('1'));
    }
};

void postalCodes()
{
    const QStringList countries{"Magyarország", "Ausztria", "Németország", "Szlovákia", "Románia"};
    Started s;
    {
        auto d = s.office.openDirect();
        d->beginTransaction();
        for (const QString &c : countries)
            d->execute(db::Query("INSERT INTO orszagok (orszagnev) VALUES (?)", {c}));
        // The countries' rows mixed, as years of additions leave them.
        std::vector<int> rows(23500);
        for (int i = 0; i < 23500; ++i)
            rows[static_cast<size_t>(i)] = i < 3500 ? 0 : 1 + i % 4;
        std::shuffle(rows.begin(), rows.end(), *QRandomGenerator::global());
        int n = 0;
        for (int c : rows)
            d->execute(db::Query("INSERT INTO irsz (IRSZ, Hely, Orszag) VALUES (?, ?, ?)",
                                 {QString::number(1000 + n % 9000), QStringLiteral("Helység %1").arg(n++), countries[c]}));
        d->commit();
    }
    s.start();
    registers::Irszam w(s.office.program(), &s.frame);
    w.show();
    test::makeActive(w);
    auto *list = w.findChild<QListWidget *>(QStringLiteral("orszlst"));
    auto *grid = w.findChild<QTableView *>(QStringLiteral("DataGrid2"));
    Raw raw(s.office.databasePath());
    std::printf("bench_registers: postal-code register, 3 500 + 20 000 postal codes\n");
    for (int c : {0, 1}) {
        const double windowMs = median([&] { list->setCurrentRow(c == 0 ? 1 : 0); },
                                       [&] {
                                           list->setCurrentRow(c);
                                           QAbstractItemModel *m = grid->model();
                                           for (int r = 0; r < std::min(kScreenRows, m->rowCount()); ++r)
                                               for (int col = 0; col < m->columnCount(); ++col)
                                                   (void)m->data(m->index(r, col));
                                       });
        const double rawMs =
            median([] {}, [&] { raw.run("SELECT * FROM irsz WHERE Orszag = ? COLLATE HU", countries[c], kScreenRows); });
        report(qPrintable(QStringLiteral("country chosen, %1 (%2 rows)").arg(countries[c]).arg(c == 0 ? 3500 : 5000)),
               windowMs, rawMs);
    }
}

void listDeletes()
{
    Started s;
    QElapsedTimer fill;
    fill.start();
    {
        auto d = s.office.openDirect();
        tools::fillOffice(*d, 200000, 500000);
        for (const char *v : {"Büntető", "Munkaügyi"})
            d->execute(db::Query("INSERT INTO tipusok (tipus) VALUES (?)", {QString::fromUtf8(v)}));
        for (const char *v : {"Magyarország", "Ausztria"})
            d->execute(db::Query("INSERT INTO orszagok (orszagnev) VALUES (?)", {QString::fromUtf8(v)}));
    }
    std::printf("bench_registers: list editor, 200 000 clients and 500 000 cases generated in %.1f s\n",
                fill.elapsed() / 1000.0);
    s.start();
    Raw raw(s.office.databasePath());
    struct List {
        const char *mode, *table, *used, *insert, *remove;
    };
    const List lists[] = {
        {"2", "case types", "Büntető", "INSERT INTO tipusok (tipus) VALUES (?)", "DELETE FROM tipusok WHERE tipus = ?"},
        {"1", "countries", "Magyarország", "INSERT INTO orszagok (orszagnev) VALUES (?)",
         "DELETE FROM orszagok WHERE orszagnev = ?"},
    };
    for (const List &l : lists) {
        registers::Egyebadat w(s.office.program(), s.frame, &s.frame);
        w.setHivo(QString::fromLatin1(l.mode));
        w.show();
        test::makeActive(w);
        auto *list = w.findChild<QListWidget *>(QStringLiteral("adatlst"));
        auto *remove = w.findChild<QPushButton *>(QStringLiteral("g2"));
        auto choose = [&](const QString &value) {
            w.feltolt();
            const QList<QListWidgetItem *> found = list->findItems(value, Qt::MatchExactly);
            list->setCurrentItem(found.value(0));
            s.office.boxes.answers = {ui::Answer::Yes};
        };
        const QString used = QString::fromUtf8(l.used);
        const double refused = median([&] { choose(used); }, [&] { QTest::mouseClick(remove, Qt::LeftButton); });
        report(qPrintable(QStringLiteral("%1: delete refused, the value in use").arg(QString::fromLatin1(l.table))), refused,
               median([] {}, [&] { raw.tryDelete(l.remove, used); }));
        const QString unused = QStringLiteral("Senki sem használja");
        const double done = median(
            [&] {
                s.office.program().database()->execute(db::Query(QString::fromLatin1(l.insert), {unused}));
                choose(unused);
            },
            [&] { QTest::mouseClick(remove, Qt::LeftButton); });
        s.office.program().database()->execute(db::Query(QString::fromLatin1(l.insert), {unused}));
        report(qPrintable(QStringLiteral("%1: delete done, the list read again").arg(QString::fromLatin1(l.table))), done,
               median([] {}, [&] { raw.tryDelete(l.remove, unused); }));
        w.findChild<QPushButton *>(QStringLiteral("g3"))->click();
    }
}

void partners()
{
    constexpr int kPartners = 50000;
    Started s;
    {
        auto d = s.office.openDirect();
        tools::fillPartners(*d, kPartners);
    }
    s.start();
    Raw raw(s.office.databasePath());
    std::printf("bench_registers: partners register, %d partners\n", kPartners);
    // Between runs "Bezár" unloads the window and shows the menu again, untimed.
    auto close = [&] {
        if (auto *w = s.frame.window(QStringLiteral("Partnerek"), false))
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("g7")), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const double windowMs = median(close, [&] {
        s.frame.mainMenu()->press(QStringLiteral("g11"));
        auto *w = s.frame.window<registers::Partnerek>(QStringLiteral("Partnerek"), false);
        if (!w)
            qFatal("the partners register did not open");
        QAbstractItemModel *m = w->findChild<QTableView *>(QStringLiteral("DataGrid2"))->model();
        for (int r = 0; r < std::min(kScreenRows, m->rowCount()); ++r)
            for (int col = 0; col < m->columnCount(); ++col)
                (void)m->data(m->index(r, col));
    });
    close();
    const double rawMs = median([] {}, [&] { raw.run("select * from partner order by pnev1", QString(), kScreenRows); });
    report("opened from the main menu, 50 000 partners (target 100 ms)", windowMs, rawMs);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    postalCodes();
    partners();
    listDeletes();
    return 0;
}

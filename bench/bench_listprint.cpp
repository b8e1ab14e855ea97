// Printing the case list of a large office (500 000 cases) from the search hub, laid out
// for the recorder in place of a printer: the time to the printer dialog (the list read),
// the time to the end of the layout, and the peak memory, beside the same query read to
// its end straight through SQLite.
#include "Alap.h"
#include "Application.h"
#include "BenchSupport.h"
#include "CasesWindows.h"
#include "Frame.h"
#include "Keres.h"
#include "TestOffice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

constexpr int kClients = 200000;
constexpr int kCases = 500000;

// Notes when the printer dialog would come up: the rows are read by then.
class TimedPrinters : public test::RecordingPrinters {
public:
    QElapsedTimer *clock = nullptr;
    double dialogMs = 0;
    std::unique_ptr<ui::PageCanvas> choose(QWidget *parent, const QString &documentName) override
    {
        dialogMs = clock->nsecsElapsed() / 1e6;
        return test::RecordingPrinters::choose(parent, documentName);
    }
};

// The list query stepped to its end, its four printed columns read as text.
double straightMs(const QString &path, const db::Query &q, qint64 *rows)
{
    sqlite3 *db = bench::openStraight(path, SQLITE_OPEN_READONLY);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt *s = nullptr;
    const QByteArray sql = q.sql.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK)
        qFatal("%s: %s", sql.constData(), sqlite3_errmsg(db));
    *rows = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c : {0, 1, 2, 8})
            (void)sqlite3_column_text(s, c);
        ++*rows;
    }
    sqlite3_finalize(s);
    const double ms = t.nsecsElapsed() / 1e6;
    sqlite3_close(db);
    return ms;
}

long peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setUpApplication();

    test::TestOffice office;
    bench::fillOffice(office, kClients, kCases);
    TimedPrinters printers;
    office.program().services().printers = &printers;
    core::Frame frame(office.program());
    cases::registerWindows(frame);
    bench::startFrame(frame);
    frame.mainMenu()->press(QStringLiteral("g4"));
    auto *hub = frame.window<cases::Keres>(QStringLiteral("Keres"), false);
    const long before = peakMegabytes();

    QElapsedTimer t;
    t.start();
    printers.clock = &t;
    hub->findChild<QPushButton *>(QStringLiteral("g5"))->click();
    const double printMs = t.nsecsElapsed() / 1e6;
    if (printers.printed.size() != 1)
        qFatal("nothing was printed: %s", qPrintable(office.boxes.texts().join(QLatin1Char(' '))));
    const qsizetype pages = printers.printed.first().pages.size();
    const long after = peakMegabytes();
    printers.printed.clear();

    qint64 rows = 0;
    const double straight = straightMs(office.databasePath(), hub->forrasQuery(), &rows);
    QElapsedTimer layer;
    layer.start();
    office.program().database()->forEachRow(hub->forrasQuery(), {"ugyszam", "unev1", "ugytipus", "ellnev"},
                                            [](const QVariantList &) {});
    const double layerMs = layer.nsecsElapsed() / 1e6;
    std::printf("bench_listprint: the case list, %lld rows, %lld pages\n", static_cast<long long>(rows),
                static_cast<long long>(pages));
    std::printf("%-40s %9.0f ms   ratio %5.1f\n", "read, up to the printer dialog", printers.dialogMs,
                printers.dialogMs / std::max(straight, 0.001));
    std::printf("%-40s %9.0f ms   ratio %5.1f\n", "read and laid out", printMs, printMs / std::max(straight, 0.001));
    std::printf("%-40s %9.0f ms   ratio %5.1f\n", "the rows alone, through the database layer", layerMs,
                layerMs / std::max(straight, 0.001));
    std::printf("%-40s %9.0f ms\n", "sqlite3, the query read to its end", straight);
    std::printf("%-40s %9ld MB (%ld MB before)\n", "peak memory", after, before);
    return 0;
}

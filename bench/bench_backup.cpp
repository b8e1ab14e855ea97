// Backup and restore of a large office: 200 000 clients and 500 000 cases. Times each
// through its window, as the user starts it (closing the windows, the copy, the check of
// the restored file, the open again), and a plain cp of the same file on the same disk
// beside it, and prints the ratio.
#include "BackupRestore.h"
#include "BenchSupport.h"
#include "Captions.h"
#include "DatabaseCopy.h"
#include "DatabaseOpen.h"
#include "FileOps.h"
#include "Frame.h"
#include "TestOffice.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <cstdio>

namespace {

constexpr int kClients = 200000;
constexpr int kCases = 500000;
constexpr int kRuns = 5;

void run(const QString &program, const QStringList &arguments)
{
    // execute() waits for the program and returns its exit code, or a negative value if it crashed
    // or could not start, so anything but 0 ends the benchmark.
    if (QProcess::execute(program, arguments) != 0)
        qFatal("%s failed", qPrintable(program));
}

// The main menu's button, the file the dialog answers, "&Start"; the message that ends it.
void throughTheWindow(test::TestOffice &office, core::Frame &frame, const char *button, const char *window,
                      const QString &file, const QString &done)
{
    // Cleared so that the last message found below belongs to this run; the previous run's closing
    // message would otherwise pass the check.
    office.boxes.shown.clear();
    frame.mainMenu()->press(QString::fromLatin1(button));
    QWidget *w = frame.window(QString::fromLatin1(window), false);
    if (!w)
        qFatal("%s did not open", window);
    // Queued before the click, because the whole operation runs inside it: the closing message is
    // checked as soon as the click returns.
    office.files.answers << file;
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("cmdOk")), Qt::LeftButton);
    // With no message shown the index is -1, for which value() returns an empty string where
    // operator[] would be out of range.
    if (office.boxes.texts().value(office.boxes.shown.size() - 1) != done)
        qFatal("%s did not finish: %s", window, qPrintable(office.boxes.texts().join(QStringLiteral(" | "))));
}

void report(const char *what, double ms, double cpMs)
{
    // 300 ms against a cp of 200 ms prints ratio 1.50. The bound is only printed; a higher ratio
    // does not change the exit code.
    std::printf("%-40s %8.0f ms   cp %6.0f ms   ratio %.2f (at most 1.50)\n", what, ms, cpMs, ms / cpMs);
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin. A platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QElapsedTimer fill;
    fill.start();
    test::TestOffice office;
    bench::fillOffice(office, kClients, kCases);
    const QString database = office.databasePath();
    std::printf("bench_backup: %d clients, %d cases generated in %.1f s; the database file is %.0f MB\n", kClients,
                kCases, fill.elapsed() / 1000.0, QFileInfo(database).size() / 1e6);

    core::Frame frame(office.program());
    bench::startFrame(frame);

    QDir().mkpath(office.path(QStringLiteral("backups")));
    const QString plain = office.path(QStringLiteral("backups/plain.bck"));
    const QString backup = office.path(QStringLiteral("backups/office.bck"));
    // The old copy is removed first so that each cp creates its file anew. The removal and the
    // start of the process are part of the time.
    const double cpMs = bench::medianMs(kRuns, [&] {
        QFile::remove(plain);
        run(QStringLiteral("cp"), {database, plain});
    });
    const double cpSyncMs = bench::medianMs(kRuns, [&] {
        QFile::remove(plain);
        run(QStringLiteral("cp"), {database, plain});
        run(QStringLiteral("sync"), {plain});
    });
    // Writes over the file the cp runs left, and its result is the file that the restore check
    // below reads, so this step comes before that one.
    const double copyMs = bench::medianMs(kRuns, [&] { db::copyDatabase(database, plain); });
    // The parts of the two operations that a plain copy does not have.
    const double openMs = bench::medianMs(kRuns, [&] { core::adatmegnyit(office.program()); });
    // The removal clears the files under the ".restore" name before the next run and is timed
    // along with the check.
    const double checkMs = bench::medianMs(kRuns, [&] {
        core::prepareRestore(office.program(), plain);
        db::files::removeDatabaseFiles(database + QStringLiteral(".restore"));
    });
    const QString backupOK = core::uzenet(office.program(), QStringLiteral("backupOK"));
    const QString restoreOK = core::uzenet(office.program(), QStringLiteral("RestoreOK"));
    // The backup runs come before the restore runs, which read the file that the last of them
    // wrote.
    const double backupMs = bench::medianMs(kRuns, [&] { throughTheWindow(office, frame, "g12", "fBackup", backup, backupOK); });
    const double restoreMs = bench::medianMs(kRuns, [&] { throughTheWindow(office, frame, "g13", "fRestore", backup, restoreOK); });

    std::printf("%-40s %8.0f ms\n", "plain cp", cpMs);
    report("plain cp, then sync of the copy", cpSyncMs, cpMs);
    report("the consistent copy alone (synced)", copyMs, cpMs);
    std::printf("%-40s %8.0f ms\n", "the open of the database alone", openMs);
    std::printf("%-40s %8.0f ms\n", "a restore file copied in and checked", checkMs);
    report("backup through its window", backupMs, cpMs);
    report("restore through its window", restoreMs, cpMs);
    // Here the divisor includes the sync: a backup of 450 ms against a synced cp of 300 ms gives
    // 1.50, though against a bare cp of 200 ms it is 2.25.
    std::printf("%-40s %8.2f and %.2f\n", "the same against cp with its sync", backupMs / cpSyncMs, restoreMs / cpSyncMs);
    frame.finish(0);
    return 0;
}

/*
 * Tests backing up the office database and restoring it, from the menu button to the files left on
 * disk. A test builds an Office, queues the file dialog's answer in files.answers, opens the
 * window and presses "&Start"; then it compares the recorded boxes, the login state, the open
 * windows and the bytes in the folders. Two stages matter throughout: a refusal before the work
 * begins leaves windows, login and data as they were, while a failure after it has begun leaves
 * the other windows closed and the login ended. One test skips the windows and calls the file swap
 * directly.
 */
#include "Alap.h"
#include "BackupRestore.h"
#include "CasesWindows.h"
#include "Captions.h"
#include "DatabaseCopy.h"
#include "DatabaseOpen.h"
#include "Felir.h"
#include "FolderLock.h"
#include "Frame.h"
#include "QueryModel.h"
#include "TestOffice.h"
#include "kalvora_sqlite.h"

#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <sqlite3.h>

using test::TestOffice;

namespace {

const QString kFilter = QStringLiteral("Backup files (*.bck) |*.bck|");

// Every file of a folder with its bytes.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> out;
    // Hidden files are listed too, so a leftover whose name starts with a dot also makes two
    // snapshots differ. The map is keyed by name, which makes the comparison independent of the
    // listing order.
    for (const QString &f : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        out.insert(f, test::readFile(folder + QLatin1Char('/') + f));
    return out;
}

// The program started over an office with a few clients; a user may be logged in.
struct Office : TestOffice {
    core::Frame frame{program()};

    // The order matters: settings and clients are written first, the case windows are registered
    // next, and the menu starts last, so it finds both ready. With kelllogon true the office
    // starts without rights until logIn() is called.
    explicit Office(bool kelllogon = true)
    {
        {
            auto d = openDirect();
            d->execute(db::Query("UPDATE parameterek SET kelllogon = ?, alapnyelv = 1", {kelllogon ? 1 : 0}));
            for (const char *name : {"Árvai Zsófia", "Bakos Kft."})
                d->execute(db::Query("INSERT INTO ugyfelek (unev1, ucegprivat) VALUES (?, 0)", {QString::fromUtf8(name)}));
        }
        cases::registerWindows(frame);
        test::startMainMenu(frame);
        // The tests rely on an active window; without one they would fail in misleading ways, so
        // qFatal ends the whole run at once.
        if (!test::makeActive(frame))
            qFatal("the frame did not become active");
    }

    // As after a login: every right, German, the user's text in the status bar.
    void logIn()
    {
        core::Adateler &s = program().state();
        s.aktfelhnev = QStringLiteral("Rendszergazda");
        s.aktjog = QString(20, QLatin1Char('1'));
        s.aktnyelv = 2;
        frame.mainMenu()->setUserText(QStringLiteral("Rendszergazda"));
    }
    bool loggedIn() { return program().state().aktfelhnev == QLatin1String("Rendszergazda"); }

    QWidget *window(const QString &name)
    {
        // A closed window may still wait for its deferred deletion, which runs only from the event
        // loop. Delivering those events here keeps a finished window from being reported as open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget *w = frame.window(name, false);
        return w && w->isVisible() ? w : nullptr;
    }
    // The main menu's button, as the user presses it, then "&Start" of the window it opened.
    QWidget *open(const char *button)
    {
        QTest::mouseClick(frame.mainMenu()->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
        // Any button other than g12 is taken to be the restore button, so this helper serves just
        // these two. The result is null when the window did not open or is not visible.
        return window(QString::fromLatin1(qstrcmp(button, "g12") == 0 ? "fBackup" : "fRestore"));
    }
    void start(QWidget *w) { QTest::mouseClick(w->findChild<QPushButton *>("cmdOk"), Qt::LeftButton); }
    bool menuVisible() { return frame.mainMenu() && frame.mainMenu()->isVisible(); }

    // The caption table with a changed cell not yet written: closing it would ask.
    void openCaptionTableWithAnEdit()
    {
        frame.showCaptionTable();
        QTableView *grid = frame.captionTable()->grid();
        const QModelIndex at = grid->model()->index(0, 1);
        // The edit goes through the model, as from the grid, and stays pending there. Tests later
        // look in the database for this text to see whether it was written.
        grid->model()->setData(at, QStringLiteral("not written"));
    }
    bool captionTableOpen()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return frame.captionTable() && frame.captionTable()->isVisible();
    }
    // The client window in the middle of a new client: "Ment" is enabled.
    void openClientWithAnEdit()
    {
        QWidget *w = frame.window(QStringLiteral("Ugyfelek"));
        frame.showWindow(w);
        // The slot is invoked by name, so this file needs no header of the client window's class.
        QMetaObject::invokeMethod(w, "ujugyfel");
        w->findChild<QLineEdit *>("nev1")->setText(QStringLiteral("Csak begépelve"));
    }

    // A message's text as the database holds it in a language.
    QString text(const char *key, int language = 1)
    {
        // The language is part of the column name, uzen1 or uzen2, and a column cannot be a bound
        // parameter, so it is put into the text; the key is bound. A missing row gives an empty
        // string, because value(0) falls back to a default.
        return openDirect()
            ->select(db::Query(QStringLiteral("SELECT uzen%1 FROM uzenetek WHERE uzenkod = ?").arg(language),
                               {QString::fromLatin1(key)}))
            .rows.value(0)
            .value(0)
            .toString();
    }
    QStringList clients(const QString &path)
    {
        // Opens the file by its path on a connection of its own, so it reads a backup as well as
        // the live database. Ordering by ukod gives the names in a fixed order that can be
        // compared as a list.
        auto d = db::Database::open(path, account());
        QStringList out;
        for (const QVariantList &row : d->select(db::Query("SELECT unev1 FROM ugyfelek ORDER BY ukod")).rows)
            out << row.value(0).toString();
        return out;
    }
    QString integrity(const QString &path)
    {
        return db::Database::open(path, account())->select(db::Query("PRAGMA integrity_check")).rows.value(0).value(0).toString();
    }
    db::Account account() const
    {
        return db::Account{workgroupPath(), QStringLiteral("Dorvanek"), QString::fromLatin1(kPassword)};
    }
    void addClient(const QString &name)
    {
        program().database()->execute(db::Query("INSERT INTO ugyfelek (unev1, ucegprivat) VALUES (?, 0)", {name}));
    }
    // Enough clients for a file of several pages.
    void addClients(int n)
    {
        db::Database &d = *program().database();
        // One transaction for all rows: without it every insert would be a commit of its own, with
        // its own journal and disk writes.
        d.beginTransaction();
        for (int i = 0; i < n; ++i)
            d.execute(db::Query("INSERT INTO ugyfelek (unev1, ucegprivat) VALUES (?, 0)", {QStringLiteral("Client %1").arg(i)}));
        d.commit();
    }
    // A backup of the office as it is now.
    QString backup(const QString &name)
    {
        const QString path = this->path(name);
        // Copies directly, without the backup window, so restore tests have a source file while
        // the login and the open windows stay untouched.
        db::copyDatabase(databasePath(), path);
        return path;
    }
    // The last box shown, which must be an error report ending with the message in the
    // logged-in user's language; what it says before.
    QString reported(const char *key)
    {
        // Failures come back as a text in parentheses, because the QTest check macros return
        // without a value and cannot be used in a function that returns a string. The caller's own
        // check then fails and shows the text.
        if (boxes.shown.isEmpty())
            return QStringLiteral("(no box)");
        const test::RecordingBoxes::Box &b = boxes.shown.last();
        // A report reads reason, line break, message. For "X\r\nY", with Y the stored message, the
        // result is "X". The message is looked up in language 2, so logIn() must have run before.
        const QString tail = QStringLiteral("\r\n") + text(key, 2);
        if (b.style != ui::BoxStyle::ErrorReport || !b.text.endsWith(tail))
            return QStringLiteral("(not an error report with %1: %2)").arg(QString::fromLatin1(key), b.text);
        return b.text.chopped(tail.size());
    }
};

} // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void windowsOpenInTheirPlace_data();
    void windowsOpenInTheirPlace();
    void backupCopiesTheDatabaseAndEndsTheLogin();
    void cancelledDialogDoesNothing_data();
    void cancelledDialogDoesNothing();
    void driveA_data();
    void driveA();
    void unwritableTargetIsReported();
    void forbiddenTargets_data();
    void forbiddenTargets();
    void restoreBringsTheBackupBack();
    void noToTheQuestionDoesNothing();
    void secondAttemptKeepsTheFileName();
    void badRestoreFileChangesNothing_data();
    void badRestoreFileChangesNothing();
    void restoreRefusedWhileAnotherProgramHasItOpen();
    void restoredFileThatWillNotOpenIsPutBack();
    void journalOfTheOldFileNeverReachesTheRestoredOne();
    void windowsWorkOnTheReopenedDatabase();
    void secondBackupBeforeTheEventLoopRuns();
};

void TestBackup::windowsOpenInTheirPlace_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("top");
    // The last column is the window's top edge in twips, converted to pixels in the test.
    QTest::newRow("backup") << "g12" << "Backup Kalvora.mdb" << 1500;
    QTest::newRow("restore") << "g13" << "Restore Kalvora.mdb" << 1000;
}

void TestBackup::windowsOpenInTheirPlace()
{
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(int, top);
    Office o(false);
    QWidget *w = o.open(qPrintable(button));
    QVERIFY(w);
    QVERIFY(!o.menuVisible());
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    QCOMPARE(sub->windowTitle(), title);
    QCOMPARE(sub->y(), ui::twipsToPixelsY(top, w));
    // Compares the middle of the window with the middle of the screen: on a width of 1920 it must
    // lie at 960, give or take one pixel for the integer divisions.
    QVERIFY(qAbs(sub->x() + sub->width() / 2 - w->screen()->geometry().width() / 2) <= 1);
    QVERIFY(!(sub->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(sub->windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(w->findChild<QPushButton *>("cmdOk")->text(), QStringLiteral("&Start"));
    QCOMPARE(w->findChild<QPushButton *>("cmdCancel")->text(), QStringLiteral("&Cancel"));
    QVERIFY(w->findChild<QPushButton *>("cmdOk")->font().bold());

    // "&Cancel" goes back to the main menu ...
    QTest::mouseClick(w->findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
    QVERIFY(!o.window(button == "g12" ? "fBackup" : "fRestore"));
    QVERIFY(o.menuVisible());
    // ... the close box only closes the window.
    w = o.open(qPrintable(button));
    QVERIFY(qobject_cast<QMdiSubWindow *>(w->parentWidget())->close());
    // Unlike "&Cancel", the close box does not bring the menu back, so the menu is still hidden
    // after it.
    QVERIFY(!o.window(button == "g12" ? "fBackup" : "fRestore"));
    QVERIFY(!o.menuVisible());
    QVERIFY(o.boxes.shown.isEmpty());
}

// Windows with unsaved changes are closed without their question; the texts are the
// logged-in user's language; afterwards nobody is logged in.
void TestBackup::backupCopiesTheDatabaseAndEndsTheLogin()
{
    Office o;
    o.logIn();
    o.openCaptionTableWithAnEdit();
    // Two different kinds of unsaved work are open, a pending grid cell and a half-typed client.
    // Either could raise its own question, and the check for exactly one box below would then
    // fail.
    o.openClientWithAnEdit();
    QWidget *w = o.open("g12");
    QVERIFY(w);
    const QString target = o.path("backups/office.bck");
    // The folder holds nothing but the backup, so a listing of it at the end shows any leftover of
    // the copying.
    QDir().mkpath(o.path("backups"));
    o.files.answers << target;
    o.start(w);

    QCOMPARE(o.files.asked.size(), 1);
    QCOMPARE(o.files.asked.first().kind, ui::FileRequest::Kind::Save);
    QCOMPARE(o.files.asked.first().fileName, QString());
    QCOMPARE(o.files.asked.first().filter, kFilter);
    // The message is in language 2 although the state is back at language 1 below, so its text has
    // to be picked with the login's language and not with the one after it.
    QCOMPARE(o.boxes.texts(), QStringList{o.text("backupOK", 2)});
    QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::Information);

    QCOMPARE(o.integrity(target), QStringLiteral("ok"));
    QCOMPARE(o.clients(target), (QStringList{"Árvai Zsófia", "Bakos Kft."}));
    QCOMPARE(o.clients(o.databasePath()), o.clients(target)); // the typed client was never saved
    // The pending cell must not reach the database either: closing the caption table here drops
    // the edit.
    QCOMPARE(o.openDirect()->select(db::Query("SELECT count(*) FROM felirat WHERE [1sz1] = 'not written'")).rows[0][0].toInt(), 0);

    QVERIFY(!o.window("fBackup"));
    QVERIFY(!o.window("Ugyfelek"));
    QVERIFY(!o.captionTableOpen());
    QVERIFY(o.menuVisible());
    const core::Adateler &s = o.program().state();
    QCOMPARE(s.aktfelhnev, QString());
    QCOMPARE(s.aktjog, QString(20, QLatin1Char('0')));
    QCOMPARE(s.aktnyelv, 1);
    // The login is gone from the state, but the status bar keeps the user's text; the restore test
    // expects the same.
    QCOMPARE(o.frame.mainMenu()->userText(), QStringLiteral("Rendszergazda"));
    // The query runs on the program's own connection, which shows that it was opened again after
    // the copy.
    QVERIFY(o.program().database()->select(db::Query("SELECT count(*) FROM ugyfelek")).rows[0][0].toInt() == 2);
    // Nothing of the work is left beside the backup.
    QCOMPARE(QDir(o.path("backups")).entryList(QDir::Files | QDir::Hidden), QStringList{"office.bck"});
}

void TestBackup::cancelledDialogDoesNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("backup") << "g12";
    QTest::newRow("restore") << "g13";
}

void TestBackup::cancelledDialogDoesNothing()
{
    QFETCH(QString, button);
    Office o;
    o.logIn();
    o.openCaptionTableWithAnEdit();
    // Taken after the edit is pending, so the later comparison covers just what the button does.
    const auto before = snapshot(o.dataFolder());
    QWidget *w = o.open(qPrintable(button));
    // No answer is queued in files.answers, which stands for a cancelled dialog.
    o.start(w);
    QCOMPARE(o.files.asked.size(), 1);
    QVERIFY(o.boxes.shown.isEmpty()); // not even the restore question
    QVERIFY(w->isVisible());
    QVERIFY(o.captionTableOpen());
    QVERIFY(o.loggedIn());
    QCOMPARE(snapshot(o.dataFolder()), before);
}

void TestBackup::driveA_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("copied");
    // The limit for drive A is 1210000 bytes: exactly that size is copied, one byte more is
    // refused. It applies to a path starting with a capital A; the same size under "a" is copied.
    QTest::newRow("too large for drive A") << qint64(1210001) << "A/office.bck" << false;
    QTest::newRow("just fits") << qint64(1210000) << "A/office.bck" << true;
    QTest::newRow("lower-case a is no drive") << qint64(1210001) << "a/office.bck" << true;
    QTest::newRow("small, lower case") << qint64(1210000) << "a/office.bck" << true;
}

void TestBackup::driveA()
{
    QFETCH(qint64, size);
    QFETCH(QString, target);
    QFETCH(bool, copied);
    Office o;
    o.logIn();
    o.openCaptionTableWithAnEdit();
    // Sets the file to the exact byte count without having to fill it with rows. The content does
    // not matter here, only the size is compared afterwards.
    QVERIFY(QFile::resize(o.databasePath(), size));
    QDir().mkpath(o.path("A"));
    QDir().mkpath(o.path("a"));
    const QString cwd = QDir::currentPath();
    // The target is relative, so that its first character is the letter under test. Making the
    // office folder current lets it resolve inside the test's own files.
    QDir::setCurrent(o.path(QString()));
    QWidget *w = o.open("g12");
    o.files.answers << target;
    o.start(w);
    // The old folder is set again before the first check, because a failing check returns from the
    // test at once and would leave the changed folder to the tests after it.
    QDir::setCurrent(cwd);
    if (copied) {
        QCOMPARE(o.boxes.texts(), QStringList{o.text("backupOK", 2)});
        QCOMPARE(QFileInfo(o.path(target)).size(), size);
        QVERIFY(!o.loggedIn());
    } else {
        QCOMPARE(o.boxes.texts(), QStringList{o.text("backup1", 2)});
        QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::Information);
        QVERIFY(!QFile::exists(o.path(target)));
        QVERIFY(w->isVisible());
        QVERIFY(o.captionTableOpen());
        QVERIFY(o.loggedIn());
    }
}

// The copy fails: the database is opened again all the same, the other windows stay
// closed, the login has ended, and the window stays for another try, which needs the
// right again.
void TestBackup::unwritableTargetIsReported()
{
    Office o;
    o.logIn();
    o.openCaptionTableWithAnEdit();
    const QString target = o.path("office.bck");
    // The target exists already with known content, so the test can show that a failed copy does
    // not damage an earlier backup.
    test::writeFile(target, "the previous backup");
    if (!test::makeUnwritable(target, true))
        QSKIP("This file system cannot make a file that the superuser cannot write.");
    QWidget *w = o.open("g12");
    o.files.answers << target;
    o.start(w);
    const QString reason = o.reported("backup2");
    // The file is made writable again before the first check that could leave the test early.
    test::makeUnwritable(target, false);
    // The user reads it in the language of the login; the platform's words go to hiba.txt.
    QVERIFY2(reason.contains(target) && reason.contains("schreibgeschützt"), qPrintable(reason));
    QVERIFY2(o.errorLog().contains(QStringLiteral("The file %1 cannot be written: ").arg(target)), qPrintable(o.errorLog()));
    QCOMPARE(o.boxes.shown.size(), 1);
    QCOMPARE(test::readFile(target), QByteArray("the previous backup"));
    // The trailing star also matches names that extend the target's name, so a half-written copy
    // beside it would show up.
    QCOMPARE(QDir(o.path(QString())).entryList(QStringList{"office.bck*"}, QDir::Files | QDir::Hidden),
             QStringList{"office.bck"});
    QVERIFY(o.program().database()->isOpen());
    QVERIFY(w->isVisible());
    QVERIFY(!o.captionTableOpen());
    QVERIFY(!o.loggedIn());

    // The ended login took the rights with it. The second attempt is refused before the file
    // dialog, so the number of dialogs stays at one.
    o.start(w);
    QCOMPARE(o.boxes.texts().last(), core::uzenet(o.program(), "nincsjog"));
    QCOMPARE(o.files.asked.size(), 1);
}

void TestBackup::forbiddenTargets_data()
{
    QTest::addColumn<QString>("target"); // %D data folder, %P program folder
    QTest::newRow("the database") << "%D/Kalvora.mdb";
    // Must be refused even on a file system that tells capitals apart, where this name would be a
    // new file.
    QTest::newRow("the database in capitals") << "%D/KALVORA.MDB";
    QTest::newRow("its journal") << "%D/Kalvora.mdb-journal";
    QTest::newRow("the workgroup file") << "%D/vemtar.mdw";
    QTest::newRow("the lock file") << "%D/Kalvora.lck";
    QTest::newRow("the settings file") << "%P/velk.ini";
    QTest::newRow("the account settings") << "%P/kalvora.conf";
    // The detour through ".." and "." leads to the same database, so comparing the path as plain
    // text would not be enough to refuse it.
    QTest::newRow("through another path") << "%D/../data/./Kalvora.mdb";
}

void TestBackup::forbiddenTargets()
{
    QFETCH(QString, target);
    Office o;
    o.logIn();
    o.openCaptionTableWithAnEdit();
    // The placeholders are filled in here because the folders exist only once the office has been
    // built, after the data rows were made.
    target.replace("%D", o.dataFolder()).replace("%P", o.programFolder());
    const auto data = snapshot(o.dataFolder());
    const auto programFiles = snapshot(o.programFolder());
    QWidget *w = o.open("g12");
    o.files.answers << target;
    o.start(w);
    const QString reason = o.reported("backup2");
    QVERIFY2(reason.contains(target) && reason.contains("eine Datei der Kanzlei selbst"), qPrintable(reason));
    QVERIFY2(o.errorLog().contains("may not be written over"), qPrintable(o.errorLog()));
    QCOMPARE(snapshot(o.dataFolder()), data);
    // Nothing but the error log's line.
    auto programAfter = snapshot(o.programFolder());
    // remove() returns how many entries it took out: 1 means that hiba.txt is there now, and the
    // second half shows that it was not there before. Without that entry the two snapshots must be
    // equal.
    QVERIFY(programAfter.remove("hiba.txt") == 1 && !programFiles.contains("hiba.txt"));
    QCOMPARE(programAfter, programFiles);
    // The target is refused before any window is closed, so the pending edit and the login both
    // survive.
    QVERIFY(o.captionTableOpen());
    QVERIFY(o.loggedIn());
    QVERIFY(w->isVisible());
}

void TestBackup::restoreBringsTheBackupBack()
{
    Office o;
    o.logIn();
    const QString backup = o.backup("office.bck");
    // The bytes are kept to show later that restoring only reads the backup and leaves it
    // unchanged.
    const QByteArray backupBytes = test::readFile(backup);
    // The live database now has three clients and the backup two, so the count tells which file is
    // in place afterwards.
    o.addClient("Added after the backup");
    o.openCaptionTableWithAnEdit();
    o.openClientWithAnEdit();
    QWidget *w = o.open("g13");
    o.files.answers << backup;
    o.start(w);

    QCOMPARE(o.files.asked.size(), 1);
    QCOMPARE(o.files.asked.first().kind, ui::FileRequest::Kind::Open);
    QCOMPARE(o.files.asked.first().filter, kFilter);
    // Two boxes in this order, the question and then the success message. No answer was queued, so
    // the recorder's default must let the restore go ahead; a "No" has to be queued explicitly.
    QCOMPARE(o.boxes.texts(), (QStringList{o.text("RestoreK", 2), o.text("RestoreOK", 2)}));
    QCOMPARE(o.boxes.shown[0].style, ui::BoxStyle::Restore);
    QCOMPARE(o.boxes.shown[1].style, ui::BoxStyle::Information);

    QCOMPARE(o.clients(o.databasePath()), (QStringList{"Árvai Zsófia", "Bakos Kft."}));
    QCOMPARE(o.integrity(o.databasePath()), QStringLiteral("ok"));
    QCOMPARE(test::readFile(backup), backupBytes);
    // The listing must hold just the usual three files: no prepared copy, no journal and no old
    // database put aside.
    QCOMPARE(QDir(o.dataFolder()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"Kalvora.lck", "Kalvora.mdb", "vemtar.mdw"}));
    QVERIFY(!o.window("fRestore"));
    QVERIFY(!o.window("Ugyfelek"));
    QVERIFY(!o.captionTableOpen());
    QVERIFY(o.menuVisible());
    QVERIFY(!o.loggedIn());
    QCOMPARE(o.frame.mainMenu()->userText(), QStringLiteral("Rendszergazda"));
    // The program works on the restored file.
    QCOMPARE(o.program().database()->select(db::Query("SELECT count(*) FROM ugyfelek")).rows[0][0].toInt(), 2);
}

void TestBackup::noToTheQuestionDoesNothing()
{
    Office o;
    o.logIn();
    const QString backup = o.backup("office.bck");
    o.addClient("Added after the backup");
    o.openCaptionTableWithAnEdit();
    const auto before = snapshot(o.dataFolder());
    QWidget *w = o.open("g13");
    o.files.answers << backup;
    o.boxes.answers << ui::Answer::No;
    o.start(w);
    // After "No" nothing follows the question, neither a success message nor an error report.
    QCOMPARE(o.boxes.texts(), QStringList{o.text("RestoreK", 2)});
    QCOMPARE(snapshot(o.dataFolder()), before);
    QVERIFY(o.captionTableOpen());
    QVERIFY(o.loggedIn());
    QVERIFY(w->isVisible());
    QVERIFY(o.program().database()->isOpen());
}

// The dialog starts with the name chosen before; cancelled, it keeps it, and the
// question follows for that file.
void TestBackup::secondAttemptKeepsTheFileName()
{
    Office o;
    o.logIn();
    const QString backup = o.backup("office.bck");
    o.addClient("Added after the backup");
    QWidget *w = o.open("g13");
    o.files.answers << backup;
    o.boxes.answers << ui::Answer::No;
    o.start(w);
    // files.answers is empty by now, and so is boxes.answers, so this time the dialog is cancelled
    // and the question gets the default answer. The kept name is enough for the restore to run.
    o.start(w); // the dialog is cancelled this time
    QCOMPARE(o.files.asked.size(), 2);
    QCOMPARE(o.files.asked[0].fileName, QString());
    QCOMPARE(o.files.asked[1].fileName, backup);
    // The first question was answered with "No"; the second leads on to the success message.
    QCOMPARE(o.boxes.texts(), (QStringList{o.text("RestoreK", 2), o.text("RestoreK", 2), o.text("RestoreOK", 2)}));
    QCOMPARE(o.clients(o.databasePath()), (QStringList{"Árvai Zsófia", "Bakos Kft."}));
}

void TestBackup::badRestoreFileChangesNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason"); // a pattern of what hiba.txt is told
    QTest::addColumn<QString>("told");   // what the user reads of it, in German
    // Several kinds of bad file share one text for the user, while the pattern for hiba.txt tells
    // them apart.
    const QString notABackup = "keine Sicherung einer Kalvora-Datenbank", damaged = "Sicherung ist beschädigt";
    QTest::newRow("a text file") << "text" << "is not a backup of a Kalvora database" << notABackup;
    QTest::newRow("an empty file") << "empty" << "is empty" << notABackup;
    QTest::newRow("no such file") << "missing" << "does not exist" << "wurde nicht gefunden";
    // The reason is a regular expression, so either word is accepted: which one is reported
    // depends on the check that meets the damage first.
    QTest::newRow("a truncated backup") << "truncated" << "malformed|damaged" << damaged;
    QTest::newRow("a damaged backup") << "damaged" << "malformed|damaged" << damaged;
    QTest::newRow("a damaged page of clients") << "damaged page" << "is damaged" << damaged;
    QTest::newRow("a foreign SQLite file") << "foreign" << "holds no Kalvora tables" << "eines anderen Programms";
    QTest::newRow("another office's backup") << "other office" << "does not belong to the database"
                                             << "einer anderen Kanzlei";
    QTest::newRow("the database itself") << "itself" << "cannot be restored over itself"
                                         << "die Datenbank der Kanzlei selbst";
    QTest::newRow("an older database of another program") << "jet" << "holds no Kalvora tables"
                                                           << "eines anderen Programms";
}

// Refused before anything is closed, with the reason; the live database is left byte for
// byte, and nothing of the attempt stays in the data folder.
void TestBackup::badRestoreFileChangesNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    QFETCH(QString, told);
    Office o;
    o.logIn();
    QString source = o.path("office.bck");
    if (file == "text") {
        test::writeFile(source, "Dear client,\nthis is a letter.\n");
    } else if (file == "empty") {
        test::writeFile(source, {});
    } else if (file == "missing") {
        source = o.path("none.bck");
    } else if (file == "truncated") {
        // With 300 more clients the file has several pages, so half of it is still a file with a
        // valid beginning but without many of its pages.
        o.addClients(300);
        o.backup("office.bck");
        QVERIFY(QFile::resize(source, QFileInfo(source).size() / 2));
    } else if (file == "damaged" || file == "damaged page") {
        o.addClients(300);
        o.backup("office.bck");
        // Somewhere in the middle, or the first page of the client table, which only the
        // integrity check reads.
        qsizetype at = test::readFile(source).size() / 2;
        // SQLite counts pages from 1, so page n starts at (n - 1) * 4096: a root page of 5 gives
        // the offset 16384. This relies on a page size of 4096 bytes.
        if (file == "damaged page")
            at = (db::Database::open(source, o.account())
                      ->select(db::Query("SELECT rootpage FROM sqlite_master WHERE name = 'ugyfelek'"))
                      .rows[0][0]
                      .toLongLong() - 1) * 4096;
        QByteArray bytes = test::readFile(source);
        // Exactly as many bytes go in as come out, so the file keeps its length and the size alone
        // cannot give the damage away.
        bytes.replace(at, 4096, QByteArray(4096, char(0xA5)));
        test::writeFile(source, bytes);
    } else if (file == "foreign") {
        sqlite3 *f = nullptr;
        sqlite3_open(QFile::encodeName(source).constData(), &f);
        // A sound SQLite file made with the library itself. It opens without an error, so it has
        // to be refused for the tables it lacks.
        sqlite3_exec(f, "CREATE TABLE recipes (name TEXT); INSERT INTO recipes VALUES ('soup');", nullptr, nullptr, nullptr);
        sqlite3_close(f);
    } else if (file == "other office") {
        // This file has the right tables and is undamaged; what is wrong is that it comes from
        // another office. The copy outlives that office, which ends with this block.
        TestOffice other;
        QVERIFY(QFile::copy(other.databasePath(), source));
    } else if (file == "itself") {
        // The path is spelled in a roundabout way, so the file has to be recognised as the live
        // database by more than its text.
        source = o.dataFolder() + "/../data/Kalvora.mdb";
    } else if (file == "jet") {
        const QString sample = qEnvironmentVariable("KALVORA_SHARED_DIR") + "/fixtures/jet4-sample.mdb";
        if (!QFile::exists(sample))
            QSKIP("The Jet sample file is not here.");
        QVERIFY(QFile::copy(sample, source));
    }
    o.openCaptionTableWithAnEdit();
    // The snapshot is taken last, after the source has been prepared and the edit opened, so any
    // difference comes from the attempt itself.
    const auto before = snapshot(o.dataFolder());
    QWidget *w = o.open("g13");
    o.files.answers << source;
    o.start(w);

    // The question and the error report. The question comes first even for a bad or missing file,
    // so the source is judged after the user has agreed.
    QCOMPARE(o.boxes.shown.size(), 2);
    QCOMPARE(o.boxes.shown.first().text, o.text("RestoreK", 2));
    const QString why = o.reported("RestoreH");
    QVERIFY2(why.contains(told), qPrintable(why));
    QVERIFY2(o.errorLog().contains(QRegularExpression(reason)), qPrintable(o.errorLog()));
    // The report has to name the chosen file with the same spelling in which it was picked, even
    // for the roundabout path.
    QVERIFY2(why.contains(source), qPrintable(why));
    QCOMPARE(snapshot(o.dataFolder()), before);
    QVERIFY(o.captionTableOpen());
    QVERIFY(o.loggedIn());
    QVERIFY(w->isVisible());
    // The folder is marked as in use again, not held for a restore.
    db::FolderLock other;
    other.acquire(o.dataFolder(), db::FolderLock::Mode::Shared);
}

void TestBackup::restoreRefusedWhileAnotherProgramHasItOpen()
{
    Office o;
    o.logIn();
    const QString backup = o.backup("office.bck");
    o.addClient("Added after the backup");
    // A second program over the same program folder, and so over the same database. It is held by
    // pointer, so that it can be ended in the middle of the test; it records into the same boxes
    // as the first.
    auto other = std::make_unique<core::Program>(o.programFolder(), core::Services{&o.boxes, &o.dialogs, &o.clock});
    QCOMPARE(core::adatmegnyit(*other), core::OpenResult::Opened);
    o.openCaptionTableWithAnEdit();
    const auto before = snapshot(o.dataFolder());
    QWidget *w = o.open("g13");
    o.files.answers << backup;
    o.start(w);
    const QString why = o.reported("RestoreH");
    QVERIFY2(why.contains("in einem anderen Programm geöffnet"), qPrintable(why));
    QVERIFY2(o.errorLog().contains("open in another program"), qPrintable(o.errorLog()));
    // The refusal comes before anything is closed: data, windows and login are as they were.
    QCOMPARE(snapshot(o.dataFolder()), before);
    QVERIFY(o.captionTableOpen());
    QVERIFY(o.loggedIn());

    // Once the other program has ended, the same file can be restored.
    other.reset();
    // The window has kept the file name, so the cancelled dialog does not matter and the restore
    // runs with the earlier choice.
    o.start(w);
    QCOMPARE(o.boxes.texts().last(), o.text("RestoreOK", 2));
    QCOMPARE(o.clients(o.databasePath()), (QStringList{"Árvai Zsófia", "Bakos Kft."}));
}

// A backup the open refuses (it has no settings row): the previous database goes back
// in its place, byte for byte, and is opened again.
void TestBackup::restoredFileThatWillNotOpenIsPutBack()
{
    Office o;
    o.logIn();
    const QString backup = o.backup("office.bck");
    // The backup remains a proper database of this office and gets past the checks made
    // beforehand; it fails only when the program opens it after the swap.
    db::Database::open(backup, o.account())->execute(db::Query("DELETE FROM parameterek"));
    o.addClient("Added after the backup");
    o.openCaptionTableWithAnEdit();
    const auto before = snapshot(o.dataFolder());
    QWidget *w = o.open("g13");
    o.files.answers << backup;
    o.start(w);
    const QString why = o.reported("RestoreH");
    QVERIFY2(why.contains("lässt sich nicht öffnen") && why.contains(backup), qPrintable(why));
    QVERIFY2(o.errorLog().contains("no settings row"), qPrintable(o.errorLog()));
    QCOMPARE(snapshot(o.dataFolder()), before);
    QVERIFY(o.program().database()->isOpen());
    // Three clients, the two from the start and the one added after the backup: the previous
    // database is in place again.
    QCOMPARE(o.program().database()->select(db::Query("SELECT count(*) FROM ugyfelek")).rows[0][0].toInt(), 3);
    QVERIFY(w->isVisible());
    // In contrast to the files refused beforehand, the swap had already begun here, so the other
    // windows are closed and the login has ended although the data is unchanged.
    QVERIFY(!o.captionTableOpen());
    QVERIFY(!o.loggedIn());
}

// A program that died in the middle of a write left the database half written and its
// journal beside it. The journal belongs to the old file: applied to the restored one it
// would write old pages into it. It goes with the old file, which it still repairs.
void TestBackup::journalOfTheOldFileNeverReachesTheRestoredOne()
{
    // A plain TestOffice without a running menu, because the test replaces the database file and
    // its journal by hand.
    TestOffice o;
    {
        auto d = o.openDirect();
        d->beginTransaction();
        for (int i = 0; i < 300; ++i)
            d->execute(db::Query("INSERT INTO ugyfelek (unev1, ucegprivat) VALUES (?, 0)", {QStringLiteral("Client %1").arg(i)}));
        d->commit();
    }
    // The prepared copy holds the 300 clients. The next insert goes to the live file alone, so 300
    // names mean the restored file and 301 the old one.
    const QString ready = o.databasePath() + ".restore";
    db::copyDatabase(o.databasePath(), ready);
    o.openDirect()->execute(db::Query("INSERT INTO ugyfelek (unev1, ucegprivat) VALUES ('Added after the backup', 0)"));
    QByteArray halfWritten, journal;
    {
        sqlite3 *w = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(o.databasePath()).constData(), &w), SQLITE_OK);
        kalvora_sqlite_register(w);
        // A cache of two pages is too small for the update, so SQLite has to write changed pages
        // into the database before the commit, after saving the old pages in the journal. That
        // gives the half-written state.
        QCOMPARE(sqlite3_exec(w, "PRAGMA cache_size=2; BEGIN; UPDATE ugyfelek SET unev1 = 'Overwritten'", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        // Both files must be read while the transaction is open: the rollback below puts the old
        // pages back and ends the journal.
        halfWritten = test::readFile(o.databasePath());
        journal = test::readFile(o.databasePath() + "-journal");
        sqlite3_exec(w, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(w);
    }
    // More than one page's worth of bytes shows that old pages did reach the journal; otherwise
    // the test would prove nothing.
    QVERIFY(journal.size() > 4096);
    // Writing both files back after the connection has closed leaves the folder as a program
    // killed in the middle of the update would: changed pages in the database and an unfinished
    // journal beside it.
    test::writeFile(o.databasePath(), halfWritten);
    test::writeFile(o.databasePath() + "-journal", journal);

    core::installRestore(ready, o.databasePath());
    QVERIFY(!QFile::exists(o.databasePath() + "-journal"));
    QString verdict;
    // Opens the database anew on each call, because SQLite applies a leftover journal when a file
    // is first read. It also sets verdict, so it has to be called before verdict is checked.
    auto restored = [&] {
        auto d = o.openDirect();
        verdict = d->select(db::Query("PRAGMA integrity_check")).rows[0][0].toString();
        QStringList names;
        for (const QVariantList &row : d->select(db::Query("SELECT unev1 FROM ugyfelek")).rows)
            names << row.value(0).toString();
        return names;
    };
    QStringList names = restored();
    QCOMPARE(verdict, QStringLiteral("ok"));
    // 300 names without "Overwritten": the restored file has neither the later client nor any page
    // of the interrupted update.
    QCOMPARE(names.size(), 300);
    QVERIFY(!names.contains("Overwritten"));

    // Put back, the old file is repaired by its own journal.
    core::putBackPrevious(o.databasePath());
    // Opening the old file rolls the interrupted update back from its journal, so the 300 clients
    // have their own names again and the added one makes 301.
    names = restored();
    QCOMPARE(verdict, QStringLiteral("ok"));
    QCOMPARE(names.size(), 301);
    QVERIFY(names.contains("Added after the backup"));
    QVERIFY(!names.contains("Overwritten"));
    // Putting the old file back uses up the copy that was set aside, so nothing is left under that
    // name.
    QVERIFY(!QFile::exists(core::previousDatabase(o.databasePath())));
}

// Windows opened again after the reopen work on the new connection (the sanitizer run
// catches any that kept the closed one).
void TestBackup::windowsWorkOnTheReopenedDatabase()
{
    Office o(false);
    o.frame.showCaptionTable();
    // The address is remembered to show later that the same Database object is reopened in place.
    // Models such as the one below hold this pointer and would be left dangling if the object were
    // replaced.
    db::Database *database = o.program().database();
    db::QueryModel kept(database);
    kept.setQuery(db::Query("SELECT unev1 FROM ugyfelek ORDER BY ukod"));
    QCOMPARE(kept.rowCount(), 2);
    QTest::mouseClick(o.frame.mainMenu()->findChild<QPushButton *>("g12"), Qt::LeftButton);
    QWidget *w = o.window("fBackup");
    o.files.answers << o.path("office.bck");
    o.start(w);
    QCOMPARE(o.boxes.texts(), QStringList{o.text("backupOK")});
    // What held the database before holds the reopened one.
    QCOMPARE(o.program().database(), database);
    // The query has to be set again: the model keeps its database pointer, but its earlier result
    // belongs to the closed connection.
    kept.setQuery(db::Query("SELECT unev1 FROM ugyfelek ORDER BY ukod"));
    QCOMPARE(kept.rowCount(), 2);
    QCOMPARE(kept.index(1, 0).data().toString(), QStringLiteral("Bakos Kft."));

    o.frame.showCaptionTable();
    core::Felir *felir = o.frame.captionTable();
    QVERIFY(felir);
    QTableView *grid = felir->grid();
    QVERIFY(grid->model()->rowCount() > 0);
    // The column is looked up by its field name, so the test does not depend on the order of the
    // columns.
    const int column = felir->model()->fieldIndex("1sz39");
    const int row = 0;
    // The key from the first column is read before the edit and finds the same row in the database
    // afterwards.
    const QString key = grid->model()->index(row, 0).data().toString();
    QVERIFY(grid->model()->setData(grid->model()->index(row, column), QStringLiteral("after the reopen")));
    // Closing the window writes the pending cell. The value is then read through the program's
    // connection, which shows that the window worked on the reopened one.
    QVERIFY(qobject_cast<QMdiSubWindow *>(felir->parentWidget())->close());
    QCOMPARE(o.program()
                 .database()
                 ->select(db::Query("SELECT [1sz39] FROM felirat WHERE felirkod = ?", {key}))
                 .rows.value(0)
                 .value(0)
                 .toString(),
             QStringLiteral("after the reopen"));

    QTest::mouseClick(o.frame.mainMenu()->findChild<QPushButton *>("g3"), Qt::LeftButton);
    QWidget *hub = o.window("Keres");
    QVERIFY(hub);
    auto *list = hub->findChild<QTableView *>();
    QVERIFY(list);
    // The list may be filled only after events have been handled, so the check repeats for a while
    // instead of looking once.
    QTRY_COMPARE(list->model()->rowCount(), 2);
}

// The finished window is not handed out again while Qt has yet to delete it.
void TestBackup::secondBackupBeforeTheEventLoopRuns()
{
    Office o(false);
    for (const char *name : {"first.bck", "second.bck"}) {
        // Calls press() and frame.window() directly instead of the helpers open() and window(),
        // since window() delivers the deferred deletions and would remove the very state under
        // test.
        o.frame.mainMenu()->press("g12");
        QWidget *w = o.frame.window("fBackup", false);
        // In the second round the first window has finished but may still exist. Handing it out
        // again would give a window that is hidden or about to be deleted, and this check would
        // catch the hidden one.
        QVERIFY(w && w->isVisible());
        o.files.answers << o.path(QString::fromLatin1(name));
        o.start(w);
        QVERIFY(QFile::exists(o.path(QString::fromLatin1(name))));
    }
    QCOMPARE(o.boxes.texts(), (QStringList{o.text("backupOK"), o.text("backupOK")}));
}

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"

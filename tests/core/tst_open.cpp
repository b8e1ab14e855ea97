/*
 * Checks how core::adatmegnyit opens a data folder, and how the Dataeler window writes the
 * folder's path to velk.ini for that open to read. Apart from the pure text parsing, the tests
 * build a TestOffice, change its files or rows first, open it, and then look at the result, the
 * program state and the boxes and dialogs the office recorded. Two ways of failing are kept apart:
 * an unusable velk.ini or an absent data file gives ProgramEnds with a box, while a file or
 * setting the engine refuses throws db::DbError and shows no box. Tests of failing opens also
 * compare the folder's bytes before and after. Such a snapshot has to be taken after the damage
 * and before the open.
 */
#include "DatabaseOpen.h"
#include "Dataeler.h"
#include "TestOffice.h"

#include <QComboBox>
#include <QDir>
#include <QStorageInfo>
#include <QTreeView>
#include <QListWidget>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <thread>

using test::TestOffice;

namespace {
// Every file of a folder with its bytes: to show that a failed open changed nothing. The
// open's mark on the folder, an empty file, stays once made.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Keyed by file name, so two snapshots are equal only when the same names hold the same bytes.
    // A file added, removed or rewritten by the open makes the comparison fail.
    QMap<QString, QByteArray> out;
    // Only files directly in the folder are read; subfolders are not followed.
    for (const QString &f : QDir(folder).entryList(QDir::Files))
        if (f != QLatin1String("Kalvora.lck"))
            out.insert(f, test::readFile(folder + QLatin1Char('/') + f));
    return out;
}
} // namespace

class TestOpen : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs a slot ending in _data first and then calls its partner once for each row added
    // there. Slots without such a partner run once. The two are matched by name alone, so they
    // must be renamed together.
    void settingsFolder_data();
    void settingsFolder();
    void findsFilesWithoutRegardToCase();
    void opensTheNewOffice();
    void startRights_data();
    void startRights();
    void defaultLawyer_data();
    void defaultLawyer();
    void startLanguage_data();
    void startLanguage();
    void missingFiles_data();
    void missingFiles();
    void engineErrors_data();
    void engineErrors();
    void reopenReturnsToStartState();
    void marksTheFolderAndWaitsForARestoreElsewhere();
    void jetDatabaseIsBroughtOverFirst();
    void damagedJetDatabaseChangesNothing();
    void folderChooserWritesSettings();
    void folderChooserClosedWritesNothing();
    void folderChooserFollowsTheKeyboard();
    void listOrdersComeFromIndexes();
};

// The rows fix the parsing rules: the key is matched in lower case, the value runs to the end of
// its line, and one closing quote is taken off. So path=/a"" gives /a" and not /a. Where found is
// false the folder column is only a filler.
void TestOpen::settingsFolder_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("folder");
    QTest::newRow("written by the chooser") << "\"path=/srv/office\"\r\n" << true << "/srv/office";
    QTest::newRow("hand-written") << "path=/srv/office\r\n" << true << "/srv/office";
    QTest::newRow("text before") << "[x]\r\nsomething\r\npath=/a\r\nmore" << true << "/a";
    QTest::newRow("two quotes lose one") << "path=/a\"\"\r\n" << true << "/a\"";
    // Blanks count as part of the folder name on both sides; trimming the value would name a
    // different folder.
    QTest::newRow("spaces kept") << "path= /a \r\n" << true << " /a ";
    QTest::newRow("line feed alone") << "path=/a\nnext" << true << "/a";
    QTest::newRow("no line end") << "path=/a" << true << "/a";
    // The closing quote goes but the slash has to stay, since without it nothing would be left of
    // the root folder.
    QTest::newRow("root with slash") << "\"path=/\"\r\n" << true << "/";
    QTest::newRow("key in capitals") << "PATH=/a\r\n" << false << "";
    QTest::newRow("no key") << "folder=/a\r\n" << false << "";
}

void TestOpen::settingsFolder()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    QFETCH(QString, folder);
    QString got;
    QCOMPARE(core::settingsFolder(text, got), found);
    // After a refusal the content of got is left open; a caller may use it only when the function
    // returned true.
    if (found)
        QCOMPARE(got, folder);
}

// The names asked for differ in letter case from those on disk, and the path comes back in the
// disk's spelling. With no match the result is the folder plus the name as asked, not an empty
// string, so a message can still name the file that was looked for.
void TestOpen::findsFilesWithoutRegardToCase()
{
    TestOffice office;
    QCOMPARE(core::dataFile(office.dataFolder(), QStringLiteral("kalvora.mdb")), office.databasePath());
    QCOMPARE(core::dataFile(office.dataFolder(), QStringLiteral("VEMTAR.MDW")), office.workgroupPath());
    QCOMPARE(core::dataFile(office.dataFolder(), QStringLiteral("none.txt")), office.dataFolder() + "/none.txt");
}

// The state of an untouched office after its first open. Other tests change one setting and expect
// a difference from these values, so a new default here has to be carried over to them.
void TestOpen::opensTheNewOffice()
{
    TestOffice office;
    QCOMPARE(core::adatmegnyit(office.program()), core::OpenResult::Opened);
    const core::Adateler &s = office.program().state();
    QVERIFY(office.boxes.shown.isEmpty());
    QVERIFY(s.adatbazis && s.adatbazis->isOpen());
    QCOMPARE(s.adatfajl, office.databasePath());
    QCOMPARE(s.mdwfajl, office.workgroupPath());
    QCOMPARE(s.aktnyelv, 1);
    // The rights are a string of twenty characters, '1' for granted and '0' for refused. With no
    // login required the program starts with all twenty granted.
    QCOMPARE(s.aktjog, QString(20, QLatin1Char('1')));
    QCOMPARE(s.aktfelhnev, QString());
    QCOMPARE(s.aktalapugyv, QString());
    QCOMPARE(s.datumformatum, QStringLiteral("yyyy.mm.dd"));
    QVERIFY(s.kozosrst.isOpen());
}

// Whatever is not zero asks for a login: 1 and -1 both start with twenty zeros. Zero and Null
// start with twenty ones. A comparison with exactly 1 would let the -1 row in without a login.
void TestOpen::startRights_data()
{
    QTest::addColumn<QVariant>("kelllogon");
    QTest::addColumn<QString>("rights");
    QTest::newRow("login needed") << QVariant(1) << QString(20, QLatin1Char('0'));
    QTest::newRow("old engine's true") << QVariant(-1) << QString(20, QLatin1Char('0'));
    QTest::newRow("no login") << QVariant(0) << QString(20, QLatin1Char('1'));
    QTest::newRow("empty") << QVariant() << QString(20, QLatin1Char('1'));
}

void TestOpen::startRights()
{
    QFETCH(QVariant, kelllogon);
    QFETCH(QString, rights);
    TestOffice office;
    // The row is changed over a connection of its own before the program opens, because the start
    // rights are worked out during the open.
    office.openDirect()->execute(db::Query("UPDATE parameterek SET kelllogon = ?", {kelllogon}));
    QCOMPARE(core::adatmegnyit(office.program()), core::OpenResult::Opened);
    QCOMPARE(office.program().state().aktjog, rights);
}

// A default lawyer is taken only when there is no choice to make. One row in ugyvedek gives that
// name; none or two give an empty string, not the first name found.
void TestOpen::defaultLawyer_data()
{
    QTest::addColumn<QStringList>("lawyers");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QStringList{} << "";
    QTest::newRow("one") << QStringList{"Dr. Kovács Éva"} << "Dr. Kovács Éva";
    QTest::newRow("two") << QStringList{"Dr. Kovács Éva", "Dr. Nagy Pál"} << "";
}

void TestOpen::defaultLawyer()
{
    QFETCH(QStringList, lawyers);
    QFETCH(QString, expected);
    TestOffice office;
    {
        // The inner block lets go of this handle before the program opens the same database.
        auto d = office.openDirect();
        for (const QString &l : lawyers)
            d->execute(db::Query("INSERT INTO ugyvedek (ugyvednev) VALUES (?)", {l}));
    }
    QCOMPARE(core::adatmegnyit(office.program()), core::OpenResult::Opened);
    QCOMPARE(office.program().state().aktalapugyv, expected);
}

void TestOpen::startLanguage_data()
{
    QTest::addColumn<QVariant>("alapnyelv");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("yes"); // Qt's own buttons speak it too
    QTest::newRow("German") << QVariant(2) << 2 << "&Ja";
    QTest::newRow("English") << QVariant(3) << 3 << "&Yes";
    // Null is not turned into language 0: the open leaves the start value 1 standing, and Qt's
    // buttons follow it.
    QTest::newRow("empty keeps 1") << QVariant() << 1 << "&Igen";
}

void TestOpen::startLanguage()
{
    QFETCH(QVariant, alapnyelv);
    QFETCH(int, expected);
    QFETCH(QString, yes);
    TestOffice office;
    office.openDirect()->execute(db::Query("UPDATE parameterek SET alapnyelv = ?", {alapnyelv}));
    QCOMPARE(core::adatmegnyit(office.program()), core::OpenResult::Opened);
    QCOMPARE(office.program().state().aktnyelv, expected);
    // Setting aktnyelv alone is not enough. This fails if the open changes the number but does not
    // switch the texts Qt supplies itself.
    QCOMPARE(test::qtYesText(), yes);
}

// The texts are compared whole, so the runs of blanks in them count. The chooser column tells
// which failures lead on to the folder chooser: a velk.ini without a usable path and an absent
// database do, an absent velk.ini or workgroup file does not.
void TestOpen::missingFiles_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("expectedText"); // %P program folder, %D data folder
    QTest::addColumn<bool>("chooser");
    QTest::newRow("no settings file") << "rm velk.ini" << "%P/velk.ini    Not found " << false;
    // An empty file gets the short text; a file with content but no path= line gets the long one
    // that names the file.
    QTest::newRow("empty settings file") << "empty velk.ini" << "Bad inifile" << true;
    QTest::newRow("settings of binary junk") << "junk velk.ini" << "Bad inifile: %P/velk.ini holds no line \"path=\"." << true;
    QTest::newRow("no database file") << "rm data" << "%D/kalvora.mdb   Not found" << true;
    QTest::newRow("no workgroup file") << "rm mdw" << "%D/vemtar.mdw  " << false;
}

void TestOpen::missingFiles()
{
    QFETCH(QString, damage);
    QFETCH(QString, expectedText);
    QFETCH(bool, chooser);
    TestOffice office;
    const QString ini = office.programFolder() + "/velk.ini";
    // The strings must match the damage column letter for letter. One that matches no branch
    // leaves the office whole, and the test then fails because the open succeeds.
    if (damage == "rm velk.ini")
        QFile::remove(ini);
    else if (damage == "empty velk.ini")
        test::writeFile(ini, {});
    else if (damage == "junk velk.ini")
        test::writeFile(ini, QByteArray("\x00\xff\xfe\x01garbage\r\n\x80\x81", 14));
    else if (damage == "rm data")
        QFile::remove(office.databasePath());
    else if (damage == "rm mdw")
        QFile::remove(office.workgroupPath());
    // Taken after the damage, so the comparison at the end measures only what the open itself did.
    const auto programBefore = snapshot(office.programFolder());
    const auto dataBefore = snapshot(office.dataFolder());

    QCOMPARE(core::adatmegnyit(office.program()), core::OpenResult::ProgramEnds);
    // The folders are known only once the office exists, so the rows carry %P and %D and the paths
    // are put in here, in this row's own copy of the text.
    expectedText.replace("%P", office.programFolder()).replace("%D", office.dataFolder());
    QCOMPARE(office.boxes.texts(), QStringList{expectedText});
    QCOMPARE(office.boxes.shown.first().style, ui::BoxStyle::Information);
    QCOMPARE(office.dialogs.shown, chooser ? QStringList{"dataeler"} : QStringList{});
    // A failed open must leave no database behind in the state, or later code would take the
    // office for opened.
    QVERIFY(!office.program().state().adatbazis);
    // In some rows the folder chooser was shown in between. No choice was made in it here, so
    // velk.ini too must hold the same bytes as before.
    QCOMPARE(snapshot(office.programFolder()), programBefore);
    QCOMPARE(snapshot(office.dataFolder()), dataBefore);
}

// These rows expect an exception with a code and, somewhere in its text, the path of the file to
// look at. The rest of the wording is left free.
void TestOpen::engineErrors_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("named"); // what the text must name
    QTest::newRow("wrong password") << "password" << int(db::ErrorCode::InvalidAccount) << "%D/vemtar.mdw";
    // With no password to be found the text points to kalvora.conf, where it belongs. A password
    // that is there but wrong points to the workgroup file that refused it.
    QTest::newRow("no password setting") << "no password" << int(db::ErrorCode::InvalidAccount) << "%P/kalvora.conf";
    QTest::newRow("settings file of garbage") << "garbage conf" << int(db::ErrorCode::InvalidAccount) << "%P/kalvora.conf";
    QTest::newRow("workgroup of another database") << "foreign mdw" << int(db::ErrorCode::WorkgroupMismatch) << "%D/vemtar.mdw";
    QTest::newRow("workgroup file of garbage") << "garbage mdw" << int(db::ErrorCode::NoWorkgroup) << "%D/vemtar.mdw";
    // The file exists in these rows, so the path carries the spelling found on disk, with a
    // capital K. In missingFiles the same file is absent and the text shows the lower-case name
    // that was asked for.
    QTest::newRow("database is a text file") << "text mdb" << int(db::ErrorCode::NotADatabase) << "%D/Kalvora.mdb";
    QTest::newRow("database is empty") << "empty mdb" << int(db::ErrorCode::NotADatabase) << "%D/Kalvora.mdb";
    QTest::newRow("damaged database") << "damaged mdb" << int(db::ErrorCode::Damaged) << "%D/Kalvora.mdb";
    QTest::newRow("no settings row") << "no parameterek" << int(db::ErrorCode::NoCurrentRecord) << "%D/Kalvora.mdb";
}

void TestOpen::engineErrors()
{
    QFETCH(QString, damage);
    QFETCH(int, code);
    QFETCH(QString, named);
    TestOffice office;
    const QString conf = office.programFolder() + "/kalvora.conf";
    if (damage == "password")
        test::writeFile(conf, "[account]\nname=Dorvanek\npassword=wrong\n");
    else if (damage == "no password")
        test::writeFile(conf, "[account]\nname=Dorvanek\n");
    else if (damage == "garbage conf")
        test::writeFile(conf, QByteArray("\x01\x02\xff[[[=\x00zz", 11));
    else if (damage == "foreign mdw") {
        // A second office supplies a workgroup file that is sound in itself but belongs to another
        // database. QFile::copy does not overwrite, so the office's own file has to be removed
        // first.
        TestOffice other;
        QFile::remove(office.workgroupPath());
        QFile::copy(other.workgroupPath(), office.workgroupPath());
    } else if (damage == "garbage mdw")
        test::writeFile(office.workgroupPath(), "not a workgroup\n");
    else if (damage == "text mdb")
        test::writeFile(office.databasePath(), "Dear client,\nthis is a letter.\n");
    else if (damage == "empty mdb")
        test::writeFile(office.databasePath(), {});
    else if (damage == "damaged mdb") {
        QByteArray bytes = test::readFile(office.databasePath());
        // An SQLite header is 100 bytes long and begins with a 16-byte signature. Bytes 16 to 99
        // are overwritten and the signature stays, so the file is still recognised as a database
        // and the error is Damaged, not NotADatabase.
        for (int i = 16; i < 100; ++i)
            bytes[i] = char(0xA5);
        test::writeFile(office.databasePath(), bytes);
    } else if (damage == "no parameterek")
        office.openDirect()->execute(db::Query("DELETE FROM parameterek"));
    const auto dataBefore = snapshot(office.dataFolder());
    try {
        core::adatmegnyit(office.program());
        // QFAIL leaves the test function at once, so an open that wrongly succeeds does not reach
        // the checks after the try block.
        QFAIL("the open went through");
    } catch (const db::DbError &e) {
        QCOMPARE(e.number(), code);
        named.replace("%P", office.programFolder()).replace("%D", office.dataFolder());
        QVERIFY2(e.text().contains(named), qPrintable(e.text()));
    }
    // The open reports these failures by the exception alone; showing them is left to whoever
    // catches it.
    QVERIFY(office.boxes.shown.isEmpty());
    QCOMPARE(snapshot(office.dataFolder()), dataBefore);
}

void TestOpen::reopenReturnsToStartState()
{
    TestOffice office;
    QCOMPARE(core::adatmegnyit(office.program()), core::OpenResult::Opened);
    // A reference taken before the second open and read after it, so the open has to reset this
    // same object in place and not put a new one in its stead.
    core::Adateler &s = office.program().state();
    s.aktfelhnev = "ADMIN";
    // Ten zeros in place of twenty ones: both the length and the digits have to be restored.
    s.aktjog = "0000000000";
    s.aktnyelv = 3;
    s.aktalapugyv = "x";
    // Opened again with the first database still open, without a close in between.
    QCOMPARE(core::adatmegnyit(office.program()), core::OpenResult::Opened);
    QCOMPARE(s.aktfelhnev, QString());
    QCOMPARE(s.aktjog, QString(20, QLatin1Char('1')));
    QCOMPARE(s.aktnyelv, 1);
    QCOMPARE(s.aktalapugyv, QString());
}

// A restore in another program holds the folder: the open waits for it, then marks the
// folder as in use for as long as the program runs.
void TestOpen::marksTheFolderAndWaitsForARestoreElsewhere()
{
    TestOffice office;
    db::FolderLock restoring;
    // Taken before the thread starts, so the open is certain to find the folder held.
    restoring.acquire(office.dataFolder(), db::FolderLock::Mode::Exclusive);
    // The thread works on restoring by reference and must be joined before that lock goes out of
    // scope.
    std::thread done([&] {
        QThread::msleep(300);
        restoring.release();
    });
    QElapsedTimer waited;
    waited.start();
    QCOMPARE(core::adatmegnyit(office.program()), core::OpenResult::Opened);
    done.join();
    // The clock starts a little after the thread does, so the measured wait can fall short of its
    // 300 ms. The limit of 250 allows for that and still rules out an open that did not wait.
    QVERIFY(waited.elapsed() >= 250);
    QCOMPARE(office.program().state().folderLock.mode(), db::FolderLock::Mode::Shared);
    // A second lock object in this same process stands in for another program. It gets no
    // exclusive hold while the open's shared one lasts.
    db::FolderLock another;
    QVERIFY_THROWS_EXCEPTION(db::DbError, another.acquire(office.dataFolder(), db::FolderLock::Mode::Exclusive));
}

namespace {
// Returns an empty string when the file is not there, which the test takes as the sign to skip and
// not to fail.
QString jetSample()
{
    const QString path = qEnvironmentVariable("KALVORA_SHARED_DIR") + "/fixtures/jet4-sample.mdb";
    return QFile::exists(path) ? path : QString();
}
} // namespace

void TestOpen::jetDatabaseIsBroughtOverFirst()
{
    if (jetSample().isEmpty())
        QSKIP("The Jet sample file is not here (KALVORA_SHARED_DIR/fixtures/jet4-sample.mdb).");
    TestOffice office;
    // QFile::copy refuses an existing target, so the office's own database has to go before the
    // sample can take its name.
    QFile::remove(office.databasePath());
    QFile::remove(office.workgroupPath());
    QVERIFY(QFile::copy(jetSample(), office.databasePath()));
    // Any recognisable bytes will do: the test only looks for them again in the .jet copy.
    test::writeFile(office.workgroupPath(), "the old engine's workgroup file");
    const QByteArray jetBytes = test::readFile(office.databasePath());
    // The sample holds none of our tables: it is brought over, then the open fails on
    // the missing lookup list, as on any database without it.
    try {
        core::adatmegnyit(office.program());
        QFAIL("a database without our tables opened");
    } catch (const db::DbError &e) {
        QCOMPARE(e.code(), db::ErrorCode::NoSuchTable);
    }
    // The exception came after the conversion, and the conversion stays: the database is now
    // SQLite under its old name, and both old files are kept beside it with .jet added.
    QCOMPARE(db::fileKind(office.databasePath()), db::FileKind::SQLite);
    QCOMPARE(test::readFile(office.databasePath() + ".jet"), jetBytes);
    QCOMPARE(test::readFile(office.workgroupPath() + ".jet"), QByteArray("the old engine's workgroup file"));
    // Opening directly passes by the lookup list the program stumbled over, so the sample's own
    // table can be looked for.
    auto d = office.openDirect();
    QVERIFY(d->hasTable("Fruit"));
    // The next open takes the converted file as it is.
    QVERIFY_THROWS_EXCEPTION(db::DbError, core::adatmegnyit(office.program()));
    // A second conversion would have put the SQLite bytes into the .jet file. Equal bytes show
    // that the old database's only copy was not overwritten.
    QCOMPARE(test::readFile(office.databasePath() + ".jet"), jetBytes);
}

void TestOpen::damagedJetDatabaseChangesNothing()
{
    TestOffice office;
    // The length is given because the text contains zero bytes: 4 bytes, the 15 letters and blanks
    // of the name, and 1 more make 20. Without it the array would end at the very first byte. The
    // name makes the file pass for a Jet database, so the failure comes while it is being brought
    // over.
    QByteArray garbage("\x00\x01\x00\x00Standard Jet DB\x00", 20);
    garbage += QByteArray(5000, 'x');
    test::writeFile(office.databasePath(), garbage);
    const auto before = snapshot(office.dataFolder());
    try {
        core::adatmegnyit(office.program());
        QFAIL("a damaged Jet file opened");
    } catch (const db::DbError &e) {
        // Either the full path or the bare file name is enough, as long as the user can tell which
        // file is meant.
        QVERIFY2(e.text().contains(office.databasePath()) || e.text().contains("Kalvora.mdb"), qPrintable(e.text()));
    }
    // Neither a .jet copy nor a half-written database may be left over, and the old file keeps its
    // bytes.
    QCOMPARE(snapshot(office.dataFolder()), before);
}

void TestOpen::folderChooserWritesSettings()
{
    TestOffice office;
    // Removed first, so that the file read further down can only have come from the chooser.
    QFile::remove(office.programFolder() + "/velk.ini");
    core::Dataeler chooser(office.program());
    chooser.show();
    auto *files = chooser.findChild<QListWidget *>("File1");
    QVERIFY(files);
    QCOMPARE(files->count(), 0); // starts at the program folder, which holds no database
    chooser.setFolder(office.dataFolder());
    // The data folder holds the workgroup file as well, yet the list counts one entry: it shows
    // databases only.
    QCOMPARE(files->count(), 1);
    QCOMPARE(files->item(0)->text(), QStringLiteral("Kalvora.mdb"));
    QTest::mouseClick(chooser.findChild<QPushButton *>("ok"), Qt::LeftButton);
    // The bytes are compared exactly: quotes around the whole line, the path in UTF-8, and a
    // carriage return with the line feed. This is the first row of settingsFolder_data.
    QCOMPARE(test::readFile(office.programFolder() + "/velk.ini"),
             QByteArray("\"path=") + office.dataFolder().toUtf8() + "\"\r\n");
    QVERIFY(!chooser.isVisible());

    // What the chooser wrote is what the open reads.
    QCOMPARE(core::adatmegnyit(office.program()), core::OpenResult::Opened);
}

void TestOpen::folderChooserClosedWritesNothing()
{
    TestOffice office;
    const QByteArray before = test::readFile(office.programFolder() + "/velk.ini");
    core::Dataeler chooser(office.program());
    chooser.show();
    // Another folder is chosen first, so that there is a choice for reject() to throw away.
    chooser.setFolder("/");
    chooser.reject();
    QCOMPARE(test::readFile(office.programFolder() + "/velk.ini"), before);
}

// The arrow keys choose the folder that OK writes, as a click does; the drive list starts on
// the program folder's volume.
void TestOpen::folderChooserFollowsTheKeyboard()
{
    TestOffice office;
    core::Dataeler chooser(office.program());
    chooser.show();
    // Focus and key presses need an active window, so the test stops here if it cannot get one.
    QVERIFY(test::makeActive(chooser));
    QCOMPARE(chooser.findChild<QComboBox *>("Drive1")->currentText(), QStorageInfo(office.programFolder()).rootPath());
    auto *dir = chooser.findChild<QTreeView *>("Dir1");
    QCOMPARE(chooser.folder(), office.programFolder());
    // The data folder stands above the program folder, once their folder is read in the background.
    const QModelIndex parent = dir->currentIndex().parent();
    // The tree fills while events are processed, so these checks are repeated until they hold. Two
    // rows with "data" first mean that one step up from the program folder lands on the data
    // folder; a key sent earlier could miss it.
    QTRY_COMPARE(dir->model()->rowCount(parent), 2);
    QTRY_COMPARE(dir->model()->index(0, 0, parent).data().toString(), QStringLiteral("data"));
    dir->setFocus();
    QTest::keyClick(dir, Qt::Key_Up);
    QCOMPARE(chooser.folder(), office.dataFolder());
    QCOMPARE(chooser.findChild<QListWidget *>("File1")->count(), 1);
    QTest::keyClick(dir, Qt::Key_Down);
    QCOMPARE(chooser.folder(), office.programFolder());
    QCOMPARE(chooser.findChild<QListWidget *>("File1")->count(), 0);
    // The step down had put the choice back on the program folder. One more step up makes the data
    // folder the one OK writes.
    QTest::keyClick(dir, Qt::Key_Up);
    QTest::mouseClick(chooser.findChild<QPushButton *>("ok"), Qt::LeftButton);
    QCOMPARE(test::readFile(office.programFolder() + "/velk.ini"),
             QByteArray("\"path=") + office.dataFolder().toUtf8() + "\"\r\n");
}

// A database made before the list-order indexes existed gets them at its open, so
// the first screen of a long list needs no sort.
void TestOpen::listOrdersComeFromIndexes()
{
    TestOffice office;
    // The second list orders by a val() expression. SQLite can serve that order without sorting
    // only from an index on the same expression; an index on the plain column does not help.
    const char *const lists[] = {
        "SELECT ukod, unev1, uorszag FROM Ugyfelek ORDER BY unev1",
        "SELECT ugyszam, unev1 FROM ugyek INNER JOIN ugyfelek ON ugyek.ugyfelkod = ugyfelek.ukod "
        "ORDER BY val(ugyek.ugyszam), ugyek.ugyszam",
        "select * from partner order by pnev1",
    };
    // Asks SQLite for its plan instead of measuring time. The fourth column of each plan row is
    // the description, and a sort appears there as the use of a TEMP B-TREE.
    auto sorts = [](db::Database &d, const char *sql) {
        QStringList plan;
        for (const QVariantList &row : d.select(db::Query(QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromLatin1(sql))).rows)
            plan << row.value(3).toString();
        return plan.join(QLatin1Char('\n')).contains(QLatin1String("TEMP B-TREE"));
    };
    {
        auto d = office.openDirect();
        for (const char *sql : lists)
            QVERIFY2(!sorts(*d, sql), sql); // a new office has them
        // Takes the office back to a database without these indexes. They are found by the
        // listorder ending of their names, so an index named otherwise would survive the drop.
        for (const QVariantList &row : d->select(db::Query("SELECT name FROM sqlite_master WHERE name LIKE '%listorder'")).rows)
            d->execute(db::Query(QStringLiteral("DROP INDEX ") + row.value(0).toString()));
        // Proves that the drop had its effect. If a list needed no sort even without its index,
        // the check after the open would show nothing.
        for (const char *sql : lists)
            QVERIFY2(sorts(*d, sql), sql);
    }
    QCOMPARE(core::adatmegnyit(office.program()), core::OpenResult::Opened);
    for (const char *sql : lists)
        QVERIFY2(!sorts(*office.program().database(), sql), sql);
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included below it
// or the test does not link.
QTEST_MAIN(TestOpen)
#include "tst_open.moc"

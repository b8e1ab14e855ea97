/*
 * Checks the upgrade that brings an old office database to the present structure. OldOffice builds
 * the oldest form in a temporary folder, its upgrade() runs core::adatbazisfrissit, and the tests
 * read columns and cells back or compare dumps of the whole file. The last two tests hook into
 * SQLite's statement trace: they end the process, or let a second connection run its whole
 * upgrade, at statement 1, 2, 3 and so on until the date conversion has been committed. After
 * either, one more upgrade must give the same file as an undisturbed one.
 */
#include "BusyWait.h"
#include "Database.h"
#include "TestOffice.h"
#include "Upgrade.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <sodium.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using db::ColumnDef;
using db::ColumnKind;
using db::Query;

namespace {

// A database of the oldest form: no notes, dates not yet text, no default lawyer,
// no sub-numbers, no caption columns 31-39, no "hibasadat", one-character captions.
struct OldOffice {
    // Declared before the database so that the connection is closed before the folder is deleted.
    QTemporaryDir dir;
    std::unique_ptr<db::Database> d;

    // cheapAccount() hashes this same password again, so the two have to agree.
    db::Account account() const { return {dir.filePath("vemtar.mdw"), "Dorvanek", "pw"}; }
    QString path() const { return dir.filePath("Kalvora.mdb"); }
    std::unique_ptr<db::Database> openAgain() const { return db::Database::open(path(), account()); }

    // With 0 rows the settings table exists but is empty, and the upgrade then makes no row in
    // alszamok and no message row.
    explicit OldOffice(int settingsRows = 1)
    {
        d = db::Database::create(path(), account());
        d->createTable("Ugyek", {ColumnDef::text("ugyszam", 10), ColumnDef::whole("ugyfelkod"), ColumnDef::date("kezdet"),
                                 ColumnDef::date("zaras"), ColumnDef::text("megjegyzes", 250)},
                       {{"primarykey", {"ugyszam"}, true}});
        d->createTable("felhasznalo", {ColumnDef::text("felhnev", 50), ColumnDef::text("loginnev", 50),
                                       ColumnDef::text("jelszo", 255), ColumnDef::whole("felhnyelv"),
                                       ColumnDef::text("felhjog", 20)});
        d->createTable("parameterek", {ColumnDef::yesNo("kelllogon"), ColumnDef::whole("alapnyelv")});
        QList<ColumnDef> captions{ColumnDef::text("felirkod", 50)};
        // Three languages of 30 columns, 1sz1 to 3sz30, which makes 91 columns with the key. The
        // upgrade adds numbers 31 to 39 for each language.
        for (int l = 1; l <= 3; ++l)
            for (int n = 1; n <= 30; ++n)
                captions << ColumnDef::text(QStringLiteral("%1sz%2").arg(l).arg(n), 255);
        d->createTable("Felirat", captions, {{"primarykey", {"felirkod"}, true}});
        d->createTable("uzenetek", {ColumnDef::text("uzenkod", 50), ColumnDef::text("uzen1", 255),
                                    ColumnDef::text("uzen2", 255), ColumnDef::text("uzen3", 255)},
                       {{"uzenind", {"uzenkod"}, true}});
        for (int i = 0; i < settingsRows; ++i)
            d->execute(Query("INSERT INTO parameterek VALUES (0, 1)"));
        // The date columns hold a mixture on purpose: dates as text, a plain number and a Null.
        // The conversion has to carry over all three.
        d->execute(Query("INSERT INTO Ugyek (ugyszam, ugyfelkod, kezdet, zaras, megjegyzes) VALUES "
                         "('1/2019', 1, '2019.03.05', '2019.12.01', 'a'), ('2/2019', 1, 20200101, NULL, 'b')"));
        d->execute(Query("INSERT INTO uzenetek VALUES ('nincsjog', 'Nincs jog', 'Kein Recht', 'No right')"));
        // The case window's row is stored as "ugyek": the upgrade addresses it both ways.
        d->execute(Query("INSERT INTO Felirat (felirkod, [1sz27], [1sz28], [1sz29], [2sz27]) VALUES "
                         "('ugyek', ' ', 'x', 'Saját alszám', 'Ende:')"));
        d->execute(Query("INSERT INTO Felirat (felirkod, [1sz17], [1sz18]) VALUES ('users', 'P', 'Mentés ok')"));
        d->execute(Query("INSERT INTO Felirat (felirkod, [1sz1]) VALUES ('Alap', 'Főmenü')"));
    }

    // The files of a closed office, copied into a folder of their own, and opened.
    explicit OldOffice(const OldOffice &from)
    {
        // Both files are needed, since openAgain() opens the database with the account kept in the
        // workgroup file. The connection is not copied: the new office opens its own.
        QFile::copy(from.path(), path());
        QFile::copy(from.account().workgroupPath, account().workgroupPath);
        d = openAgain();
    }

    // The loops below open offices by the dozen: the account's hash is made cheap to
    // check, which the workgroup file's own text form allows.
    void cheapAccount()
    {
        char hash[crypto_pwhash_STRBYTES];
        // The hash string carries its own cost settings, so checking the password later costs as
        // little as making the hash did here.
        if (sodium_init() < 0 || crypto_pwhash_str(hash, "pw", 2, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN) != 0)
            qFatal("no password hash");
        QFile f(account().workgroupPath);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("no workgroup file");
        // Splitting and joining at the same character keeps the other lines, and a newline at the
        // end, just as they were.
        QList<QByteArray> lines = f.readAll().split('\n');
        f.close();
        for (QByteArray &line : lines)
            if (line.startsWith("password="))
                line = QByteArray("password=") + hash;
        // Truncated because the new text may be shorter than the old one, whose end would
        // otherwise stay in the file.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("the workgroup file cannot be written");
        f.write(lines.join('\n'));
    }

    // Closes the office for the loops below, which copy it by the dozen, and gives what
    // an upgrade makes of it.
    QStringList closedWithCheapAccount()
    {
        // Closed first, so that the copy is made from a finished file. The upgrade runs on the
        // copy and leaves this office in its old form for the loops.
        d->close();
        cheapAccount();
        OldOffice reference(*this);
        reference.upgrade();
        return reference.dump();
    }

    // Gives the names in table order, which some tests compare as well.
    QStringList columnNames(const QString &table) const
    {
        QStringList out;
        for (const ColumnDef &c : d->columns(table))
            out << c.name;
        return out;
    }
    // The column name is compared with its letter case, unlike names inside SQL. An unknown name
    // gives a default definition, not an error.
    ColumnDef column(const QString &table, const QString &name) const
    {
        for (const ColumnDef &c : d->columns(table))
            if (c.name == name)
                return c;
        return {};
    }
    // Gives the first value of the first row. No row at all gives an invalid QVariant, which also
    // counts as Null, so isNull() alone does not tell a missing row from a Null cell.
    QVariant cell(const QString &sql) const
    {
        const auto r = d->select(Query(sql));
        return r.rows.isEmpty() ? QVariant() : r.rows.first().value(0);
    }
    // Everything the file holds: its structure and every row.
    QStringList dump() const
    {
        QStringList out;
        // Sorted by name so that the order in which tables and indexes were made does not matter.
        // The sql text also shows a change of a column's type.
        for (const auto &r : d->select(Query("SELECT type, name, sql FROM sqlite_master ORDER BY name")).rows)
            out << r.value(0).toString() + "|" + r.value(1).toString() + "|" + r.value(2).toString();
        for (const QString &t : d->tables())
            for (const auto &r : d->select(Query(QStringLiteral("SELECT * FROM %1").arg(db::quoteIdentifier(t)))).rows) {
                QStringList cells;
                // Null is written as a word of its own, or it would look like empty text. Types
                // are not kept: the number 5 and the text 5 give the same line.
                for (const QVariant &v : r)
                    cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
                out << t + ":" + cells.join("|");
            }
        return out;
    }
    QStringList upgrade() { return upgrade(*d); }
    // Takes the database as a parameter because the last two tests upgrade through a connection
    // that is not the office's own. The list returned is what the user is to be told.
    static QStringList upgrade(db::Database &on)
    {
        db::Recordset scratch;
        return core::adatbazisfrissit(on, scratch);
    }
};

} // namespace

class TestUpgrade : public QObject {
    Q_OBJECT
private slots:
    void bringsTheOldestFormUpToDate();
    void secondRunChangesNothing();
    void otherLetterCaseOfMessageKeyIsNotPresent();
    void columnDifferingInCaseOnly();
    void emptySettingsTable();
    void missingTablesAndRows();
    void datesOfAnyFormAreKept_data();
    void datesOfAnyFormAreKept();
    void notesAlreadyWrittenStayFirst();
    void narrowPasswordColumnIsWidened();
    void interruptedConversionIsDoneWholeLater();
    void twoInstancesAtOnce();
};

void TestUpgrade::bringsTheOldestFormUpToDate()
{
    OldOffice o;
    o.upgrade();

    // 1. notes
    QCOMPARE(o.column("Ugyek", "feljegyzes").kind, ColumnKind::Memo);
    // 2. dates become text, kezdete marks the conversion
    QCOMPARE(o.column("Ugyek", "kezdete").kind, ColumnKind::Text);
    QCOMPARE(o.column("Ugyek", "kezdete").size, 15);
    QCOMPARE(o.column("Ugyek", "kezdet").kind, ColumnKind::Text);
    QCOMPARE(o.column("Ugyek", "kezdet").size, 15);
    QCOMPARE(o.column("Ugyek", "zaras").kind, ColumnKind::Text);
    QCOMPARE(o.column("Ugyek", "zaras").size, 15);
    QCOMPARE(o.cell("SELECT kezdet FROM ugyek WHERE ugyszam='1/2019'").toString(), QStringLiteral("2019.03.05"));
    QCOMPARE(o.cell("SELECT kezdet FROM ugyek WHERE ugyszam='2/2019'").toString(), QStringLiteral("20200101"));
    QCOMPARE(o.cell("SELECT kezdete FROM ugyek WHERE ugyszam='2/2019'").toString(), QStringLiteral("20200101"));
    QCOMPARE(o.cell("SELECT typeof(kezdet) FROM ugyek WHERE ugyszam='2/2019'").toString(), QStringLiteral("text"));
    // The end dates are carried over as the start dates are.
    QCOMPARE(o.cell("SELECT zaras FROM ugyek WHERE ugyszam='1/2019'").toString(), QStringLiteral("2019.12.01"));
    QVERIFY(o.cell("SELECT zaras FROM ugyek WHERE ugyszam='2/2019'").isNull());
    // kezdet and zaras stood before megjegyzes in the old table. Now they stand at the end, after
    // kezdete, as newly added columns do.
    QCOMPARE(o.columnNames("Ugyek"),
             (QStringList{"ugyszam", "ugyfelkod", "megjegyzes", "feljegyzes", "kezdete", "kezdet", "zaras"}));
    // 3. default lawyer
    QCOMPARE(o.column("felhasznalo", "alapugyv").size, 50);
    // 4. sub-numbers: the make-table row, then the four columns in order
    QCOMPARE(o.columnNames("alszamok"), (QStringList{"xx", "fougyszam", "alugyszam", "aldatum", "almegjegyz"}));
    QCOMPARE(o.column("alszamok", "fougyszam").size, 10);
    QCOMPARE(o.column("alszamok", "almegjegyz").size, 250);
    // One row, because the settings table has one; its sub-number columns are Null. See
    // emptySettingsTable() for none.
    QCOMPARE(o.cell("SELECT count(*) FROM alszamok").toInt(), 1);
    QCOMPARE(o.cell("SELECT xx FROM alszamok").toInt(), 1);
    QVERIFY(o.cell("SELECT fougyszam FROM alszamok").isNull());
    // 5. caption columns 31 to 39, language by language, each Text 20
    const QStringList names = o.columnNames("felirat");
    // The key, 3 x 30 old columns and 3 x 9 new ones: 118 names. The new ones start at index 91,
    // nine to a language, so language 2 starts at index 100.
    QCOMPARE(names.size(), 1 + 90 + 27);
    QCOMPARE(names.at(91), QStringLiteral("1sz31"));
    QCOMPARE(names.at(99), QStringLiteral("1sz39"));
    QCOMPARE(names.at(100), QStringLiteral("2sz31"));
    QCOMPARE(names.last(), QStringLiteral("3sz39"));
    QCOMPARE(o.column("felirat", "2sz35").size, 20);
    // 6. the message row
    QCOMPARE(o.cell("SELECT uzen1 || '|' || uzen2 || '|' || uzen3 FROM uzenetek WHERE uzenkod='hibasadat'").toString(),
             QStringLiteral("Hibás adat / adatformátum!|Falsche Dateiformat|Bad Dataformat"));
    // 7. one character counts as missing; two or more stay; other languages untouched
    QCOMPARE(o.cell("SELECT [1sz27] FROM felirat WHERE felirkod='ugyek'").toString(), QStringLiteral("Megbízás vége:"));
    QCOMPARE(o.cell("SELECT [1sz28] FROM felirat WHERE felirkod='ugyek'").toString(), QStringLiteral("Feljegyzés"));
    QCOMPARE(o.cell("SELECT [1sz29] FROM felirat WHERE felirkod='ugyek'").toString(), QStringLiteral("Saját alszám"));
    QCOMPARE(o.cell("SELECT [1sz30] FROM felirat WHERE felirkod='ugyek'").toString(), QStringLiteral("Alszám"));
    // The columns 1sz31 and 1sz32 do not exist in the old form, so step 5 has to run before their
    // captions can be written.
    QCOMPARE(o.cell("SELECT [1sz31] FROM felirat WHERE felirkod='ugyek'").toString(), QStringLiteral("Dátum"));
    QCOMPARE(o.cell("SELECT [1sz32] FROM felirat WHERE felirkod='ugyek'").toString(), QStringLiteral("Megjegyzés"));
    QCOMPARE(o.cell("SELECT [2sz27] FROM felirat WHERE felirkod='ugyek'").toString(), QStringLiteral("Ende:"));
    // 8. the users window
    QCOMPARE(o.cell("SELECT [1sz17] FROM felirat WHERE felirkod='users'").toString(), QStringLiteral("Partnerek:"));
    QCOMPARE(o.cell("SELECT [1sz18] FROM felirat WHERE felirkod='users'").toString(), QStringLiteral("Mentés ok"));
    QCOMPARE(o.cell("SELECT [1sz19] FROM felirat WHERE felirkod='users'").toString(), QStringLiteral("Hozzárendelt ügyvéd:"));
    // No row is made by the caption steps.
    QCOMPARE(o.cell("SELECT count(*) FROM felirat").toInt(), 3);
}

void TestUpgrade::secondRunChangesNothing()
{
    OldOffice o;
    o.upgrade();
    // The whole file is compared, so a second row in alszamok or a text added twice would show up
    // here.
    const QStringList first = o.dump();
    o.upgrade();
    QCOMPARE(o.dump(), first);
}

void TestUpgrade::otherLetterCaseOfMessageKeyIsNotPresent()
{
    OldOffice o;
    o.d->execute(Query("INSERT INTO uzenetek VALUES ('Hibasadat', 'régi', 'alt', 'old')"));
    o.upgrade();
    // The insertion runs, the key index refuses it as a duplicate, and it is skipped.
    QCOMPARE(o.cell("SELECT count(*) FROM uzenetek WHERE uzenkod='hibasadat'").toInt(), 1);
    // The lookup ignores letter case and finds the old row, whose text must not have been
    // overwritten.
    QCOMPARE(o.cell("SELECT uzen1 FROM uzenetek WHERE uzenkod='hibasadat'").toString(), QStringLiteral("régi"));
}

// SQLite takes Feljegyzes and feljegyzes for the same column name, so a second one cannot be
// added. The upgrade has to get past this and leave the name as it was.
void TestUpgrade::columnDifferingInCaseOnly()
{
    OldOffice o;
    o.d->addColumn("Ugyek", ColumnDef::memo("Feljegyzes"));
    o.upgrade();
    QVERIFY(o.columnNames("Ugyek").contains("Feljegyzes"));
    QVERIFY(!o.columnNames("Ugyek").contains("feljegyzes"));
}

// The new table still gets all its columns; what is absent are the rows, which the upgrade makes
// when the settings table has one.
void TestUpgrade::emptySettingsTable()
{
    OldOffice o(0);
    o.upgrade();
    QCOMPARE(o.columnNames("alszamok"), (QStringList{"xx", "fougyszam", "alugyszam", "aldatum", "almegjegyz"}));
    QCOMPARE(o.cell("SELECT count(*) FROM alszamok").toInt(), 0);
    QCOMPARE(o.cell("SELECT count(*) FROM uzenetek WHERE uzenkod='hibasadat'").toInt(), 0);
}

// A step whose table or row is not there is passed over without making it, and the later steps
// still run: alszamok is created although felhasznalo is gone. Of the captions the row 'Alap'
// remains.
void TestUpgrade::missingTablesAndRows()
{
    OldOffice o;
    o.d->execute(Query("DROP TABLE felhasznalo"));
    o.d->execute(Query("DELETE FROM felirat WHERE felirkod IN ('ugyek', 'users')"));
    o.upgrade();
    QVERIFY(!o.d->hasTable("felhasznalo"));
    QCOMPARE(o.cell("SELECT count(*) FROM felirat").toInt(), 1);
    QVERIFY(o.d->hasTable("alszamok"));
}

void TestUpgrade::datesOfAnyFormAreKept_data()
{
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("after");
    QTest::addColumn<bool>("toNotes");
    QTest::newRow("a date") << QVariant("2019.03.05") << QVariant("2019.03.05") << false;
    QTest::newRow("empty") << QVariant(" ") << QVariant(" ") << false;
    QTest::newRow("Null") << QVariant() << QVariant() << false;
    QTest::newRow("a number") << QVariant(20200101) << QVariant("20200101") << false;
    // This text has 19 characters and the new column takes 15, so the time is dropped and the ten
    // characters of the date stay.
    QTest::newRow("a Jet date with its time") << QVariant("2019.03.05 14:30:00") << QVariant("2019.03.05") << false;
    QTest::newRow("with milliseconds") << QVariant("2019.03.05 14:30:00.250") << QVariant("2019.03.05") << false;
    QTest::newRow("another tool's form") << QVariant("2019-03-05 00:00:00.000") << QVariant("2019.03.05") << false;
    // 24 characters and no date to take from them: the column gets a single space and the full
    // text goes to the notes.
    QTest::newRow("no date, too long") << QVariant("március ötödikén délután") << QVariant(" ") << true;
}

// Start and end dates come through the conversion: a date with a time of day keeps its
// date; what is no date and does not fit goes whole into the case's notes, once, and the
// user is told which case it was.
void TestUpgrade::datesOfAnyFormAreKept()
{
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);
    QFETCH(bool, toNotes);
    OldOffice o;
    // The same value goes into both columns, so each row of data tests the start and the end date
    // together.
    o.d->execute(Query("UPDATE ugyek SET kezdet = ?, zaras = ? WHERE ugyszam='1/2019'", {before, before}));
    const QStringList told = o.upgrade();
    for (const char *column : {"kezdet", "kezdete", "zaras"}) {
        const QVariant v = o.cell(QStringLiteral("SELECT %1 FROM ugyek WHERE ugyszam='1/2019'").arg(column));
        // Compared separately because a Null and an empty text both turn into an empty string in
        // the next check.
        QCOMPARE(v.isNull(), after.isNull());
        QCOMPARE(v.toString(), after.toString());
    }
    QCOMPARE(o.column("Ugyek", "kezdet").size, 15);
    // The other case keeps its date whatever stands in this one.
    QCOMPARE(o.cell("SELECT kezdet FROM ugyek WHERE ugyszam='2/2019'").toString(), QStringLiteral("20200101"));
    const QString notes = o.cell("SELECT feljegyzes FROM ugyek WHERE ugyszam='1/2019'").toString();
    if (toNotes) {
        // The one argument fills both places marked %1. The start date comes first, and each
        // column has a line of its own.
        QCOMPARE(notes, QStringLiteral("kezdet: %1\r\nzaras: %1").arg(before.toString()));
        // Both columns are reported in a single message, not in one each.
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains("1/2019 (kezdet): " + before.toString()) &&
                     told.first().contains("1/2019 (zaras): " + before.toString()),
                 qPrintable(told.first()));
    } else {
        QVERIFY(notes.isEmpty());
        QVERIFY(told.isEmpty());
    }
    // Done once: the next open changes nothing and tells nothing.
    const QStringList first = o.dump();
    QVERIFY(o.upgrade().isEmpty());
    QCOMPARE(o.dump(), first);
}

void TestUpgrade::notesAlreadyWrittenStayFirst()
{
    OldOffice o;
    o.d->addColumn("Ugyek", ColumnDef::memo("feljegyzes"));
    // This start date has 22 characters and is no date, so it moves to the notes; the end date is
    // valid and adds no line there.
    o.d->execute(Query("UPDATE ugyek SET feljegyzes = 'Tárgyalás kedden', kezdet = 'a tavalyi év vége felé' "
                       "WHERE ugyszam='1/2019'"));
    o.upgrade();
    QCOMPARE(o.cell("SELECT feljegyzes FROM ugyek WHERE ugyszam='1/2019'").toString(),
             QStringLiteral("Tárgyalás kedden\r\nkezdet: a tavalyi év vége felé"));
    QCOMPARE(o.cell("SELECT zaras FROM ugyek WHERE ugyszam='1/2019'").toString(), QStringLiteral("2019.12.01"));
}

// An older jelszo too narrow for the stored password form is widened; the rows, their
// row ids (the users window's key) and the other columns stay.
void TestUpgrade::narrowPasswordColumnIsWidened()
{
    OldOffice o;
    o.d->execute(Query("DROP TABLE felhasznalo"));
    o.d->createTable("felhasznalo", {ColumnDef::text("felhnev", 50), ColumnDef::text("loginnev", 50),
                                     ColumnDef::text("jelszo", 20), ColumnDef::whole("felhnyelv"), ColumnDef::text("felhjog", 20)});
    // The row ids 10, 20 and 30 have gaps on purpose: a table rebuilt without carrying them over
    // would number its rows 1, 2, 3.
    for (int i = 1; i <= 3; ++i)
        o.d->execute(Query("INSERT INTO felhasznalo (rowid, felhnev, jelszo, felhnyelv) VALUES (?, ?, ?, 1)",
                           {i * 10, QStringLiteral("user %1").arg(i), QStringLiteral("titok%1").arg(i)}));
    o.upgrade();
    QCOMPARE(o.column("felhasznalo", "jelszo").size, 255);
    QCOMPARE(o.columnNames("felhasznalo"), (QStringList{"felhnev", "loginnev", "jelszo", "felhnyelv", "felhjog", "alapugyv"}));
    QCOMPARE(o.cell("SELECT group_concat(rowid || '=' || felhnev || '/' || jelszo, ',') FROM felhasznalo").toString(),
             QStringLiteral("10=user 1/titok1,20=user 2/titok2,30=user 3/titok3"));
    // 97 characters fit the widened column of 255 but not the old one of 20.
    const QString hash(97, QLatin1Char('h'));
    o.d->execute(Query("UPDATE felhasznalo SET jelszo = ? WHERE rowid = 20", {hash}));
    QCOMPARE(o.cell("SELECT jelszo FROM felhasznalo WHERE rowid = 20").toString(), hash);
}

namespace {

// Ends the process at the start of the n-th statement after step 1: what a crash or a
// power cut there leaves in the file.
struct Interruption {
    // The number of the statement to stop at, counted from 1.
    int at = 0;
    // Stays 0 until the first statement that names the notes column, which itself counts as number
    // 1.
    int seen = 0;
    // Set when a COMMIT starts; it decides the exit code, by which the parent knows on which side
    // of the commit the process ended.
    bool committed = false;
};

// SQLite calls this as a statement begins, before it does its work. Stopping at statement 5
// therefore leaves the first four carried out and the fifth not.
int interruptAt(unsigned, void *context, void *, void *sqlText)
{
    auto *i = static_cast<Interruption *>(context);
    const char *sql = static_cast<const char *>(sqlText);
    if (i->seen == 0 && !std::strstr(sql, "\"feljegyzes\""))
        return 0;
    // _exit runs no destructors, so nothing is rolled back or closed in good order. The code is 3
    // before the commit and 4 after it.
    if (++i->seen == i->at)
        ::_exit(i->committed ? 4 : 3);
    // Tested after the stop above: ending at the COMMIT itself still gives 3, because that COMMIT
    // has not run.
    if (std::strstr(sql, "COMMIT"))
        i->committed = true;
    return 0;
}

} // namespace

void TestUpgrade::interruptedConversionIsDoneWholeLater()
{
    OldOffice original;
    const QStringList done = original.closedWithCheapAccount();
    // Has no upper limit of its own. It ends at the first exit code other than 3: 4 after the
    // commit, or 0 if the upgrade finished before reaching statement number at.
    for (int at = 1;; ++at) {
        OldOffice o(original);
        // An SQLite connection must not be carried over a fork, so it is closed here and the child
        // opens its own.
        o.d->close();
        // Empties the output buffers, or the child would inherit a copy of pending text and could
        // print it again.
        std::fflush(nullptr);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        // The child must leave through _exit on both paths. A normal return would run the
        // destructor of o and delete the folder that the parent is about to examine.
        if (child == 0) {
            auto d = o.openAgain();
            Interruption stop{at};
            sqlite3_trace_v2(d->handle(), SQLITE_TRACE_STMT, interruptAt, &stop);
            OldOffice::upgrade(*d);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // False if a signal ended the child, in which case the exit code would mean nothing.
        QVERIFY(WIFEXITED(status));
        const int how = WEXITSTATUS(status);
        QVERIFY2(how == 0 || how == 3 || how == 4, qPrintable(QString::number(how)));
        // On this new connection SQLite discards what the child had left uncommitted.
        o.d = o.openAgain();
        // Either nothing of the conversion is in the file, or all of it.
        const QStringList columns = o.columnNames("Ugyek");
        // kezdete is the mark of a finished conversion. If it is there, the text columns must
        // already hold the dates; if not, the old date columns must be untouched.
        if (columns.contains("kezdete")) {
            QCOMPARE(o.cell("SELECT kezdet || '|' || zaras FROM ugyek WHERE ugyszam='1/2019'").toString(),
                     QStringLiteral("2019.03.05|2019.12.01"));
        } else {
            QVERIFY2(columns.contains("kezdet") && columns.contains("zaras"), qPrintable(columns.join(',')));
            QCOMPARE(o.column("Ugyek", "kezdet").kind, ColumnKind::Date);
            QCOMPARE(o.cell("SELECT kezdet || '|' || zaras FROM ugyek WHERE ugyszam='1/2019'").toString(),
                     QStringLiteral("2019.03.05|2019.12.01"));
        }
        // The next open finishes it, with every date.
        o.upgrade();
        QVERIFY2(o.dump() == done, qPrintable(QStringLiteral("interrupted at statement %1").arg(at)));
        if (how != 3)
            break; // the step had been committed: later interruptions are other steps'
    }
}

namespace {

// Runs the other instance's whole upgrade when this one starts its n-th statement after
// step 1.
struct Interleaving {
    int at = 0;
    int seen = 0;
    // Set once this connection's COMMIT has started.
    bool committed = false;
    bool ran = false;
    // The value of committed at the moment the other ran; it ends the loop of the test.
    bool ranAfterCommit = false;
    // Not owned: the test keeps the connection alive for as long as the hook is set.
    db::Database *other = nullptr;
};

// The hook is set on one connection only, so the statements of the other's upgrade are not counted
// and do not come back in here.
int interleaveAt(unsigned, void *context, void *, void *sqlText)
{
    auto *i = static_cast<Interleaving *>(context);
    const char *sql = static_cast<const char *>(sqlText);
    if (i->seen == 0 && !std::strstr(sql, "\"feljegyzes\""))
        return 0;
    if (++i->seen == i->at && !i->ran) {
        i->ran = true;
        // Copied before the flag is updated below, so a run that falls on the COMMIT itself still
        // counts as before it.
        i->ranAfterCommit = i->committed;
        // Runs on the same thread, inside the callback. A lock that this connection holds cannot
        // be released until the callback returns, so the other would wait for it in vain.
        OldOffice::upgrade(*i->other);
    }
    if (std::strstr(sql, "COMMIT"))
        i->committed = true;
    return 0;
}

} // namespace

// Two instances open the old office at once: whichever statement of one the other's
// whole upgrade comes between, the dates are converted once and all of them kept.
void TestUpgrade::twoInstancesAtOnce()
{
    OldOffice original;
    const QStringList done = original.closedWithCheapAccount();
    test::WaitBudget budget(100);
    for (int at = 1;; ++at) {
        OldOffice o(original);
        // Opened before either upgrade begins, so both connections start from the old form.
        auto other = o.openAgain();
        Interleaving step{at};
        step.other = other.get();
        sqlite3_trace_v2(o.d->handle(), SQLITE_TRACE_STMT, interleaveAt, &step);
        o.upgrade();
        // Takes the hook off: the upgrade below is to run undisturbed, and step is destroyed
        // before o, whose connection would be left with a dead pointer.
        sqlite3_trace_v2(o.d->handle(), 0, nullptr, nullptr);
        db::busy::endOfAction();
        // Shows that statement number at was reached. It also stops the loop if the upgrade has
        // fewer statements than that.
        QVERIFY(step.ran);
        QCOMPARE(o.cell("SELECT kezdet || '|' || zaras FROM ugyek WHERE ugyszam='1/2019'").toString(),
                 QStringLiteral("2019.03.05|2019.12.01"));
        // Both connections may try to convert, but the marker column must be there exactly once.
        QCOMPARE(o.columnNames("Ugyek").count("kezdete"), 1);
        // Whatever either left undone, the next open does.
        o.upgrade();
        QVERIFY2(o.dump() == done, qPrintable(QStringLiteral("the other ran at statement %1").arg(at)));
        if (step.ranAfterCommit)
            break;
    }
}

QTEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"

/*
 * Runs db::copyDatabase on a database made by TestOffice and then opens the target as a database
 * or compares it byte for byte. The first tests differ in what a second connection has going on
 * when the copy starts: an open transaction, pages already spilled into the file, or a filled
 * write-ahead journal. The others look at the target, which is replaced whole by a good copy and
 * left as it was by a failed one. Each test makes its own TestOffice, so no state passes from one
 * to the next.
 */
#include "DatabaseCopy.h"
#include "TestOffice.h"
#include "kalvora_sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <chrono>
#include <future>
#include <sqlite3.h>

using test::TestOffice;

namespace {

// Ordered by ukod, which rises with each insert, so the names come back in the order they were
// added and can be compared with a literal list.
QStringList clientNames(db::Database &d)
{
    QStringList out;
    for (const QVariantList &row : d.select(db::Query("SELECT unev1 FROM ugyfelek ORDER BY ukod")).rows)
        out << row.value(0).toString();
    return out;
}

db::Account account(const TestOffice &office)
{
    return db::Account{office.workgroupPath(), QStringLiteral("Dorvanek"), QString::fromLatin1(TestOffice::kPassword)};
}

// Outside a transaction the row is committed when this returns; after beginTransaction() it waits
// for commit().
void addClient(db::Database &d, const QString &name)
{
    d.execute(db::Query("INSERT INTO ugyfelek (unev1, ucegprivat) VALUES (?, 0)", {name}));
}

// SQLite answers a single row "ok" for a sound file and lists the problems otherwise, so the first
// cell is enough. With no row at all, value(0) yields an empty text, which fails the comparison
// instead of crashing.
QString integrity(db::Database &d)
{
    return d.select(db::Query("PRAGMA integrity_check")).rows.value(0).value(0).toString();
}

} // namespace

class TestDatabaseCopy : public QObject {
    Q_OBJECT
private slots:
    void copyHoldsCommittedRowsOnly();
    void copyWaitsForAWriteInProgress();
    void copyOfWriteAheadDatabase();
    void replacesTheTarget();
    void failedCopyLeavesTarget_data();
    void failedCopyLeavesTarget();
};

// Another program is in the middle of a write: the copy has what was committed before it
// and nothing of the write, and is a sound database of the office.
void TestDatabaseCopy::copyHoldsCommittedRowsOnly()
{
    TestOffice office;
    auto writer = office.openDirect();
    addClient(*writer, "Committed");
    writer->beginTransaction();
    addClient(*writer, "Uncommitted");
    const QString target = office.path("copy.bck");
    db::copyDatabase(office.databasePath(), target);
    // Committed only once the copy is taken: "Uncommitted" has to show in the writer's list below
    // and not in the copy's.
    writer->commit();

    auto copy = db::Database::open(target, account(office));
    QCOMPARE(integrity(*copy), QStringLiteral("ok"));
    QCOMPARE(clientNames(*copy), QStringList{"Committed"});
    QCOMPARE(clientNames(*writer), (QStringList{"Committed", "Uncommitted"}));
}

// A long write has put pages of its own into the file before its commit: the copy waits
// for the commit instead of taking half of it.
void TestDatabaseCopy::copyWaitsForAWriteInProgress()
{
    TestOffice office;
    auto writer = office.openDirect();
    addClient(*writer, "Committed");
    // Two pages of cache cannot hold the changes of 5000 inserts, so SQLite writes changed pages
    // to the file before the commit. For that it takes the exclusive lock, which keeps readers out
    // until the transaction ends.
    writer->execute(db::Query("PRAGMA cache_size=2"));
    const qint64 before = QFileInfo(office.databasePath()).size();
    writer->beginTransaction();
    for (int i = 0; i < 5000; ++i)
        addClient(*writer, QStringLiteral("Client %1").arg(i));
    // The file has grown while the transaction is still open, which proves that pages were
    // spilled. Without this the wait below would prove nothing.
    QVERIFY(QFileInfo(office.databasePath()).size() > before);
    const QString target = office.path("copy.bck");
    // On a thread of its own, because the copy blocks until this thread commits; called directly
    // it would wait for a commit that could not come.
    auto copying = std::async(std::launch::async, [&] { db::copyDatabase(office.databasePath(), target); });
    QCOMPARE(copying.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    writer->commit();
    // get() waits for the end of the copy and throws here whatever the copy threw on its thread.
    copying.get();

    auto copy = db::Database::open(target, account(office));
    QCOMPARE(integrity(*copy), QStringLiteral("ok"));
    // The one row committed first and the 5000 of the long write.
    QCOMPARE(clientNames(*copy).size(), 5001);
}

// Pages committed to a write-ahead journal and not yet written back belong in the copy.
void TestDatabaseCopy::copyOfWriteAheadDatabase()
{
    TestOffice office;
    sqlite3 *w = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(office.databasePath()).constData(), &w), SQLITE_OK);
    QCOMPARE(kalvora_sqlite_register(w), SQLITE_OK);
    // With wal_autocheckpoint at 0 SQLite does not move pages from the journal to the database by
    // itself, so the new row is in the -wal file only.
    QCOMPARE(sqlite3_exec(w,
                          "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                          "INSERT INTO ugyfelek (unev1, ucegprivat) VALUES ('In the journal', 0);",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    QVERIFY(QFileInfo(office.databasePath() + "-wal").size() > 0);
    const QString target = office.path("copy.bck");
    db::copyDatabase(office.databasePath(), target);
    // Closed after the copy and not before: when the last connection closes, SQLite writes the
    // journal back into the database and removes it, and the case under test would be gone.
    sqlite3_close(w);

    auto copy = db::Database::open(target, account(office));
    QCOMPARE(integrity(*copy), QStringLiteral("ok"));
    QCOMPARE(clientNames(*copy), QStringList{"In the journal"});
}

// The old target is plain text, so being equal to the database byte for byte means it was replaced
// whole, with nothing of the former content left.
void TestDatabaseCopy::replacesTheTarget()
{
    TestOffice office;
    addClient(*office.openDirect(), "New");
    const QString target = office.path("old.bck");
    test::writeFile(target, "the previous backup");
    // Set by hand to read and write for owner and group, so that the comparison of permissions
    // does not hang on the umask.
    QFile::setPermissions(office.databasePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    db::copyDatabase(office.databasePath(), target);
    QCOMPARE(test::readFile(target), test::readFile(office.databasePath()));
    // As private as the database; nothing of the work left beside it.
    QCOMPARE(QFileInfo(target).permissions() & 0x0fff, QFileInfo(office.databasePath()).permissions() & 0x0fff);
    const QStringList left = QDir(office.path(QString())).entryList(QDir::Files);
    QCOMPARE(left, QStringList{"old.bck"});
}

// The fault is a keyword that failedCopyLeavesTarget() turns into a broken source or target, and
// the reason is a part of the error text. A new row needs its branch there; without one the copy
// succeeds and the test fails.
void TestDatabaseCopy::failedCopyLeavesTarget_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("read-only target") << "read-only" << "cannot be written";
    QTest::newRow("target is a folder") << "folder" << "Is a directory";
    QTest::newRow("source is a text file") << "text source" << "not a database";
    QTest::newRow("source is missing") << "no source" << "unable to open";
    QTest::newRow("folder does not exist") << "no folder" << "No such file or directory";
}

void TestDatabaseCopy::failedCopyLeavesTarget()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    TestOffice office;
    QDir().mkpath(office.path("backups"));
    QString target = office.path("backups/office.bck");
    QString source = office.databasePath();
    test::writeFile(target, "the previous backup");
    if (fault == "read-only") {
        if (!test::makeUnwritable(target, true))
            QSKIP("This file system cannot make a file that the superuser cannot write.");
    } else if (fault == "folder") {
        // A folder takes the place of the old backup under the same name.
        QFile::remove(target);
        QDir().mkpath(target);
    } else if (fault == "text source") {
        source = office.path("letter.txt");
        test::writeFile(source, "Dear client,\nthis is a letter.\n");
    } else if (fault == "no source") {
        source = office.path("none.mdb");
    } else if (fault == "no folder") {
        target = office.path("nowhere/office.bck");
    }
    // Listed after the fault is arranged and before the copy, so that any difference later comes
    // from the copy itself, such as a work file left behind.
    const QStringList before = QDir(office.path("backups")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    try {
        db::copyDatabase(source, target);
        QFAIL("the copy went through");
    } catch (const db::DbError &e) {
        QVERIFY2(e.text().contains(reason), qPrintable(e.text()));
    }
    if (fault == "read-only")
        test::makeUnwritable(target, false);
    QCOMPARE(QDir(office.path("backups")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // In the two cases left out there is no old file to compare: a folder stands at the target, or
    // the folder above it is missing.
    if (fault != "folder" && fault != "no folder")
        QCOMPARE(test::readFile(target), QByteArray("the previous backup"));
}

QTEST_GUILESS_MAIN(TestDatabaseCopy)
#include "tst_databasecopy.moc"

#include "DbError.h"
#include "FolderLock.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using db::FolderLock;
using Mode = db::FolderLock::Mode;

Q_DECLARE_METATYPE(db::FolderLock::Mode)

class TestFolderLock : public QObject {
    Q_OBJECT
private slots:
    void twoHolders_data();
    void twoHolders();
    void ownLockChangesInPlace();
    void waitsForTheOtherToLetGo();
    void seenFromAnotherProcess();
    void foundWithoutRegardToCase();
};

void TestFolderLock::twoHolders_data()
{
    QTest::addColumn<Mode>("first");
    QTest::addColumn<Mode>("second");
    QTest::addColumn<bool>("granted");
    QTest::newRow("two programs open") << Mode::Shared << Mode::Shared << true;
    QTest::newRow("restore while open elsewhere") << Mode::Shared << Mode::Exclusive << false;
    QTest::newRow("open while a restore runs") << Mode::Exclusive << Mode::Shared << false;
    QTest::newRow("two restores") << Mode::Exclusive << Mode::Exclusive << false;
}

// Two holders in one process exclude each other as two programs do.
void TestFolderLock::twoHolders()
{
    QFETCH(Mode, first);
    QFETCH(Mode, second);
    QFETCH(bool, granted);
    QTemporaryDir dir;
    FolderLock a, b;
    a.acquire(dir.path(), first);
    QCOMPARE(a.mode(), first);
    // Made for the office's group, whatever the umask.
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    QCOMPARE(QFileInfo(dir.filePath("Kalvora.lck")).permissions() & others, QFile::ReadGroup | QFile::WriteGroup);
    if (granted) {
        b.acquire(dir.path(), second);
        QCOMPARE(b.mode(), second);
        return;
    }
    try {
        b.acquire(dir.path(), second, 100);
        QFAIL("the second lock was granted");
    } catch (const db::DbError &e) {
        QCOMPARE(e.code(), db::ErrorCode::Locked);
        QVERIFY2(e.text().contains(dir.path()), qPrintable(e.text()));
        QVERIFY2(e.text().contains(second == Mode::Exclusive ? "open in another program" : "being replaced by a restore"),
                 qPrintable(e.text()));
    }
    QCOMPARE(b.mode(), Mode::None);
    // Once the first lets go, the second gets its lock.
    a.release();
    b.acquire(dir.path(), second);
    QCOMPARE(b.mode(), second);
}

// A restore turns the program's own shared mark into the exclusive one and back, so
// there is no moment without a mark.
void TestFolderLock::ownLockChangesInPlace()
{
    QTemporaryDir dir;
    FolderLock own, other;
    own.acquire(dir.path(), Mode::Shared);
    own.acquire(dir.path(), Mode::Exclusive);
    QCOMPARE(own.mode(), Mode::Exclusive);
    QVERIFY_THROWS_EXCEPTION(db::DbError, other.acquire(dir.path(), Mode::Shared));
    own.acquire(dir.path(), Mode::Shared);
    other.acquire(dir.path(), Mode::Shared);
    // Now another program has it open: the change is refused and the shared mark stays.
    QVERIFY_THROWS_EXCEPTION(db::DbError, own.acquire(dir.path(), Mode::Exclusive));
    QCOMPARE(own.mode(), Mode::Shared);
    FolderLock third;
    QVERIFY_THROWS_EXCEPTION(db::DbError, third.acquire(dir.path(), Mode::Exclusive));
}

void TestFolderLock::waitsForTheOtherToLetGo()
{
    QTemporaryDir dir;
    FolderLock restoring;
    restoring.acquire(dir.path(), Mode::Exclusive);
    std::thread done([&] {
        QThread::msleep(200);
        restoring.release();
    });
    FolderLock opening;
    opening.acquire(dir.path(), Mode::Shared, 10000);
    done.join();
    QCOMPARE(opening.mode(), Mode::Shared);
}

// Another program's lock, here a classic process-wide one as a program on another
// workstation's file system client may hold it.
void TestFolderLock::seenFromAnotherProcess()
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("Kalvora.lck"));
    int ready[2], quit[2];
    QVERIFY(::pipe(ready) == 0 && ::pipe(quit) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0660);
        struct flock fl {};
        fl.l_type = F_RDLCK;
        fl.l_whence = SEEK_SET;
        fl.l_len = 1;
        const char ok = (fd >= 0 && ::fcntl(fd, F_SETLK, &fl) == 0) ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        char c;
        (void)!::read(quit[0], &c, 1);
        ::_exit(0);
    }
    char ok = 0;
    QCOMPARE(::read(ready[0], &ok, 1), ssize_t(1));
    QCOMPARE(ok, 'y');
    FolderLock restore;
    QVERIFY_THROWS_EXCEPTION(db::DbError, restore.acquire(dir.path(), Mode::Exclusive, 100));
    FolderLock open;
    open.acquire(dir.path(), Mode::Shared);
    open.release();
    (void)!::write(quit[1], "q", 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Ending a program ends its lock.
    restore.acquire(dir.path(), Mode::Exclusive);
    QCOMPARE(restore.mode(), Mode::Exclusive);
    for (int fd : {ready[0], ready[1], quit[0], quit[1]})
        ::close(fd);
}

// A folder copied from another system may spell the file in capitals; both programs
// must lock the same file.
void TestFolderLock::foundWithoutRegardToCase()
{
    QTemporaryDir dir;
    QFile upper(dir.filePath("KALVORA.LCK"));
    QVERIFY(upper.open(QIODevice::WriteOnly));
    upper.close();
    FolderLock a, b;
    a.acquire(dir.path(), Mode::Shared);
    QVERIFY(!QFile::exists(dir.filePath("Kalvora.lck")));
    QVERIFY_THROWS_EXCEPTION(db::DbError, b.acquire(dir.path(), Mode::Exclusive));
}

QTEST_GUILESS_MAIN(TestFolderLock)
#include "tst_folderlock.moc"

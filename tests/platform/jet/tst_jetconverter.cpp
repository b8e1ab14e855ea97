/*
 * Runs the Jet reader and the Jet-to-SQLite conversion against a sample file and against damaged
 * or half-converted variants of it. The in-place tests build a throwaway data folder with
 * OldOffice, mostly take a snapshot of it, run convertInPlace and then compare the folder with the
 * snapshot or open the new database. Refusals go through expectRefusal, which checks the error
 * code and parts of the message. The sample is found through an environment variable, and tests
 * that cannot do without it skip when it is missing. No state passes from one test to the next,
 * since each makes its own folder.
 */
#include "Database.h"
#include "JetConverter.h"
#include "JetReader.h"
#include "Workgroup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <iconv.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace db;
using namespace db::jet;

namespace {

// Plain text is enough here, because the tests only compare its bytes with those found under the
// kept name.
const QByteArray kOldWorkgroup = QByteArrayLiteral("the Jet engine's workgroup file\n");
// Clearing this byte of the sample's table list sends libmdb into a loop it never leaves.
constexpr qsizetype kLoopingByte = 210872;
// The page that holds the rows of the sample's table "Fruit".
constexpr qsizetype kFruitDataPage = 27;

// Empty when the variable is not set. Without that case the path would become
// "/fixtures/jet4-sample.mdb" at the root of the file system.
QString samplePath()
{
    const QString shared = qEnvironmentVariable("KALVORA_SHARED_DIR");
    return shared.isEmpty() ? QString() : shared + QStringLiteral("/fixtures/jet4-sample.mdb");
}

// A macro and not a function, because QSKIP returns from the function it stands in: inside a
// helper it would leave the helper and the test would run on. The do/while makes it one statement
// that takes a semicolon.
#define REQUIRE_SAMPLE()                                                                                               \
    do {                                                                                                               \
        if (!QFileInfo::exists(samplePath()))                                                                          \
            QSKIP("The Jet sample is missing: set KALVORA_SHARED_DIR to the folder that holds "                        \
                  "fixtures/jet4-sample.mdb");                                                                         \
    } while (false)

// Gives an empty array for an empty path, a missing file and an unreadable one alike.
// badJetFileChangesNothing_data relies on this to notice that there is no sample.
QByteArray readFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed open marks the running test as failed. The file is closed when f goes out of scope, so
// its bytes are flushed before the caller reads the folder.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    f.write(bytes);
}

QByteArray garbage(qsizetype n)
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated. It also
    // makes a shorter result the beginning of a longer one.
    QRandomGenerator random(7);
    QByteArray out(n, Qt::Uninitialized);
    // The bound is exclusive: the values run from 0 to 255, so each byte value can occur.
    for (char &c : out)
        c = char(random.bounded(256));
    return out;
}

// Every file of a folder and a digest of its bytes: what "nothing changed" compares.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Hidden and special files count too, so that a forgotten working file shows up as a
    // difference; subfolders do not. The map is sorted by name, which keeps the comparison free of
    // the order the file system lists files in.
    QMap<QString, QByteArray> out;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        out[name] = QCryptographicHash::hash(readFile(QDir(folder).filePath(name)), QCryptographicHash::Sha256);
    return out;
}

// A data folder as the old program left it: the Jet file and its workgroup file.
struct OldOffice {
    // Removes the folder with everything in it when the object goes. It has to be constructed
    // before the constructor's body runs, since jet() and workgroup() build their paths from it.
    QTemporaryDir dir;
    // Takes any bytes, also none at all or damaged ones: the conversion has to judge them, not
    // this helper.
    explicit OldOffice(const QByteArray &jetBytes)
    {
        writeFile(jet(), jetBytes);
        writeFile(workgroup(), kOldWorkgroup);
    }
    QString folder() const { return dir.path(); }
    // The capital letter matters: one test asks for "kalvora.mdb" and expects this spelling to
    // survive.
    QString jet() const { return dir.filePath(QStringLiteral("Kalvora.mdb")); }
    QString workgroup() const { return dir.filePath(QStringLiteral("vemtar.mdw")); }
    // The workgroup path is that of the old file. After a conversion the new workgroup file stands
    // under the same name, so the same account opens the new database.
    Account account() const { return {workgroup(), QStringLiteral("Dorvanek"), QStringLiteral("test-password")}; }
};

// The names differ from the sample's in letter case ("fruit" for "Fruit", "DRIED" for "Dried"), so
// making these keys depends on matching without regard to case. The sample has no table "ugyek":
// its key must be reported as not made and must not stop the conversion.
KeyMap sampleKeys()
{
    return {{QStringLiteral("fruit"), {IndexDef{QStringLiteral("primarykey"), {QStringLiteral("Fruit")}, true}}},
            {QStringLiteral("DRIED"), {IndexDef{QStringLiteral("primarykey"), {QStringLiteral("fruit")}, true}}},
            {QStringLiteral("ugyek"), {IndexDef{QStringLiteral("primarykey"), {QStringLiteral("ugyszam")}, true}}}};
}

// Collects what readRows hands over row by row, in the reader's order. The conversion test depends
// on that order when it pairs these rows with the stored ones by position.
QList<QVariantList> jetRows(const JetReader &reader, const QString &table)
{
    QList<QVariantList> rows;
    reader.readRows(table, [&](const QVariantList &row) { rows << row; });
    return rows;
}

// A value read back from SQLite against the value the Jet file holds.
bool sameValue(const QVariant &jet, const QVariant &stored)
{
    // A Null matches only a Null. Without this step a lost number would pass as 0, and a lost text
    // as an empty one.
    if (jet.isNull() || stored.isNull())
        return jet.isNull() == stored.isNull();
    switch (jet.typeId()) {
    // SQLite has no type for truth values; yes must be stored as 1 and no as 0.
    case QMetaType::Bool: return stored.toLongLong() == (jet.toBool() ? 1 : 0);
    // The type is compared as well as the number, so a 12 that was stored as the text "12" does
    // not pass.
    case QMetaType::LongLong: return stored.typeId() == QMetaType::LongLong && stored.toLongLong() == jet.toLongLong();
    // Compared exactly, without a tolerance: SQLite keeps a real number in the same eight bytes,
    // so nothing may be lost on the way.
    case QMetaType::Double: return stored.toDouble() == jet.toDouble();
    case QMetaType::QByteArray: return stored.toByteArray() == jet.toByteArray();
    default:
        // Everything else must have become text. The expected text comes from the converter's own
        // valueFor, so this shows that it was stored faithfully, while the reckoning of dates is
        // checked apart in jetDates.
        return stored.typeId() == QMetaType::QString && stored.toString() == JetConverter::valueFor(jet).toString();
    }
}

// The names of the conversion's working files. The first pattern ends in a star so that it also
// catches "Kalvora.mdb.converting-journal".
QStringList leftovers(const QString &folder)
{
    return QDir(folder).entryList(
        {QStringLiteral("*.converting*"), QStringLiteral("*.partial"), QStringLiteral(".kalvora-write-test-*")},
        QDir::Files | QDir::Hidden);
}

// Root writes into a read-only folder regardless; without these capabilities this thread
// cannot. They come back when the object goes.
class WithoutFileOverride {
public:
    // If either system call fails, m_active stays false and the destructor changes nothing. The
    // one user of this class therefore probes the folder itself and does not trust that the
    // capabilities are gone.
    WithoutFileOverride()
    {
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        // Version 3 of the interface splits the capability bits over two 32-bit words, hence two
        // structures.
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // Picks the word by cap / 32 and the bit by cap % 32: CAP_FOWNER is 3, so it is bit 3 of
        // word 0. Only the effective set is reduced. The permitted set keeps the bits, and without
        // them there the destructor could not raise them again.
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        // For a process without these capabilities the bits are clear already; the call then
        // changes nothing and succeeds.
        m_active = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutFileOverride()
    {
        if (m_active)
            ::syscall(SYS_capset, &m_header, m_saved);
    }

private:
    // A process id of 0 stands for the calling thread, so other threads keep their capabilities.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
};

// Runs the call and checks the error it raises: the code, the text named and, when given, the text
// says. An empty text is contained in any message, so passing one for named leaves that check out.
// A failed check returns from this function, not from the test that called it.
void expectRefusal(const std::function<void()> &run, ErrorCode code, const QString &named, const QString &says = {})
{
    try {
        run();
        // Reached only when run() came back normally. QFAIL records the failure and returns, so
        // the handler below does not see it.
        QFAIL("no error was raised");
    } catch (const DbError &e) {
        QCOMPARE(e.code(), code);
        QVERIFY2(e.text().contains(named), qPrintable(e.text()));
        if (!says.isEmpty())
            QVERIFY2(e.text().contains(says), qPrintable(e.text()));
    }
}

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot ending in _data runs
// before its namesake and supplies the rows, for each of which the test runs once.
class TestJetConverter : public QObject {
    Q_OBJECT

private slots:
    void readerSeesTheSampleAsItIs();
    void jetDates_data();
    void jetDates();
    void convertKeepsEveryTableColumnAndRow();
    void convertInPlacePutsTheNewDatabaseInPlace();
    void badJetFileChangesNothing_data();
    void badJetFileChangesNothing();
    void readOnlyFolderChangesNothing();
    void fileWithoutOurTablesChangesNothing_data();
    void fileWithoutOurTablesChangesNothing();
    void jet3CodePage_data();
    void jet3CodePage();
    void keptNameAlreadyTakenChangesNothing_data();
    void keptNameAlreadyTakenChangesNothing();
    void failureDuringConversionChangesNothing_data();
    void failureDuringConversionChangesNothing();
    void convertNeverOverwrites_data();
    void convertNeverOverwrites();
    void interruptedRunIsCompleted_data();
    void interruptedRunIsCompleted();
};

// Compares the reader with known contents of the sample. The figures here, above all the 84 rows
// in five tables, are the ground the conversion tests stand on.
void TestJetConverter::readerSeesTheSampleAsItIs()
{
    REQUIRE_SAMPLE();
    const JetReader reader(samplePath());
    QCOMPARE(reader.jetVersion(), 4);
    QStringList names;
    QList<qint64> counts;
    for (const JetTable &t : reader.tables()) {
        names << t.name;
        counts << t.rowCount;
    }
    // Only the user's tables, in the reader's order; the converted database must list them in the
    // same order. The counts below add up to 37 + 18 + 4 + 13 + 12 = 84.
    QCOMPARE(names, QStringList({"Fruit", "Fruit Salad", "Veggie Salad", "Muffin/Bread", "Dried"}));
    QCOMPARE(counts, QList<qint64>({37, 18, 4, 13, 12}));

    // Asked for in capitals although the name is "Fruit": the lookup has to ignore letter case.
    const JetTable &fruit = reader.table(QStringLiteral("FRUIT"));
    QCOMPARE(fruit.columns.size(), 11);
    QCOMPARE(fruit.columns[0].name, QStringLiteral("Fruit"));
    QCOMPARE(fruit.columns[0].type, JetType::Text);
    // The size counts characters. It becomes the column's limit in the new database, where a text
    // of 51 is refused.
    QCOMPARE(fruit.columns[0].size, 50);
    QCOMPARE(fruit.columns[10].name, QStringLiteral("Vit E"));
    QCOMPARE(fruit.columns[10].type, JetType::Long);
    QVERIFY(!fruit.columns[10].autoNumber);

    const QList<QVariantList> rows = jetRows(reader, QStringLiteral("Fruit"));
    QCOMPARE(rows.size(), 37);
    // This row holds real zeros, while the row of Kumquat below holds Nulls in its last two
    // columns. Together they show that the reader keeps 0 and Null apart.
    QCOMPARE(rows[0], QVariantList({"Apple", 2LL, 0LL, 0LL, 12LL, 2LL, 15LL, 0LL, 0LL, 0LL, 0LL}));
    const QVariantList kumquat = rows[16];
    QCOMPARE(kumquat[0].toString(), QStringLiteral("Kumquat"));
    QCOMPARE(kumquat[5].toLongLong(), 160LL);
    QVERIFY(!kumquat[7].isNull());
    QVERIFY(kumquat[9].isNull());
    QVERIFY(kumquat[10].isNull());

    // System tables are not only left out of the list: reading one by its name is refused as if it
    // did not exist.
    expectRefusal([&] { reader.readRows(QStringLiteral("MSysObjects"), [](const QVariantList &) {}); },
                  ErrorCode::NoSuchTable, QStringLiteral("MSysObjects"));
}

// A Jet date is a number of days from 30 December 1899, with the time of day as its fraction. The
// rows cover the zero point, negative values, rounding and both ends of the range.
void TestJetConverter::jetDates_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected"); // empty: no valid date

    QTest::newRow("day zero") << 0.0 << "1899-12-30T00:00:00.000";
    QTest::newRow("noon the day after") << 1.5 << "1899-12-31T12:00:00.000";
    // The sign belongs to the day alone: -1 is 29 December, and the fraction 0.25 is then counted
    // forward as 6 hours. Plain arithmetic on -1.25 would give 18:00 on the 28th.
    QTest::newRow("before day zero the time still runs forward") << -1.25 << "1899-12-29T06:00:00.000";
    QTest::newRow("a recent date and time") << 45292.75 << "2024-01-01T18:00:00.000";
    // 10:15:30 is 36930 seconds, and 36930 / 86400 has no exact binary form. Cutting instead of
    // rounding could lose a millisecond or show second 29.
    QTest::newRow("seconds survive the fraction")
        << 36526.0 + (10 * 3600 + 15 * 60 + 30) / 86400.0 << "2000-01-01T10:15:30.000";
    // The fraction is less than a hundred-thousandth of a second short of a full day. It rounds up
    // to 24:00, which must carry into the date and not give an invalid time.
    QTest::newRow("a hair before midnight is the next day") << 36526.9999999999 << "2000-01-02T00:00:00.000";
    // The first whole day accepted, with the last one in the next row. The rows after those go one
    // day beyond each end and must give an invalid date.
    QTest::newRow("first day of year 100") << -657434.0 << "0100-01-01T00:00:00.000";
    QTest::newRow("last second of 9999") << 2958465.0 + 86399 / 86400.0 << "9999-12-31T23:59:59.000";
    QTest::newRow("before year 100") << -657435.0 << "";
    QTest::newRow("after 9999") << 2958466.0 << "";
    // NaN compares false with any bound, so a test of the form "below the first or above the last"
    // would let it through.
    QTest::newRow("not a number") << std::nan("") << "";
}

void TestJetConverter::jetDates()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    const QDateTime d = jetDateToDateTime(value);
    if (expected.isEmpty()) {
        QVERIFY(!d.isValid());
        return;
    }
    // The pattern yyyy-MM-ddTHH:mm:ss.zzz is 23 characters long; cutting there drops a zone mark
    // such as "Z" should one follow.
    QCOMPARE(d.toString(Qt::ISODateWithMs).left(23), expected);
}

// Converts into a new file and compares the result with the source, table by table, column by
// column and value by value. It ends with the rules the new database has to enforce: the keys and
// the text sizes.
void TestJetConverter::convertKeepsEveryTableColumnAndRow()
{
    REQUIRE_SAMPLE();
    // Kept so that the last line can show that the source was only read.
    const QByteArray before = readFile(samplePath());
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("converted.db"));
    const Account account{dir.filePath(QStringLiteral("vemtar.mdw")), QStringLiteral("Dorvanek"),
                          QStringLiteral("test-password")};
    // Each call of the progress callback is recorded, since the checks below concern the whole run
    // of calls and not just the last.
    QList<QPair<qint64, qint64>> progress;
    const ConversionReport report =
        JetConverter::convert(samplePath(), target, account, sampleKeys(),
                              [&](qint64 done, qint64 all) { progress << qMakePair(done, all); });

    const JetReader reader(samplePath());
    QCOMPARE(report.rows, 84);
    QCOMPARE(report.jetVersion, 4);
    QCOMPARE(report.codePage, QByteArray()); // Jet 4 keeps its text as UTF-16
    // The key asked for on a table the sample lacks is reported as table.key. The other two must
    // have been made, which the index checks below confirm.
    QCOMPARE(report.keysNotMade, QStringList({"ugyek.primarykey"}));
    QVERIFY(report.skippedColumns.isEmpty());
    // The first call comes before any row and already knows the total. After it the count may
    // stand still but not fall, and the total stays 84.
    QCOMPARE(progress.first(), qMakePair(qint64(0), qint64(84)));
    QCOMPARE(progress.last(), qMakePair(qint64(84), qint64(84)));
    for (int i = 1; i < progress.size(); ++i)
        QVERIFY(progress[i].first >= progress[i - 1].first && progress[i].second == 84);

    // Opening with the same account also shows that convert has written a workgroup file that
    // belongs to the new database.
    const auto db = Database::open(target, account);
    QStringList names;
    for (const JetTable &t : reader.tables())
        names << t.name;
    QCOMPARE(db->tables(), names);
    QCOMPARE(report.tables, names);
    for (const JetTable &t : reader.tables()) {
        const QList<ColumnDef> columns = db->columns(t.name);
        QCOMPARE(columns.size(), t.columns.size());
        for (int c = 0; c < columns.size(); ++c) {
            // columnFor gives no definition for a column it cannot carry over. The empty
            // skippedColumns above is what permits taking its value here unchecked.
            const ColumnDef expected = *JetConverter::columnFor(t.columns[c]);
            QCOMPARE(columns[c].name, expected.name);
            QCOMPARE(columns[c].kind, expected.kind);
            QCOMPARE(columns[c].size, expected.size);
        }
        const QList<QVariantList> jet = jetRows(reader, t.name);
        // The rowid order is the order of insertion, which is the reader's order. Without ORDER BY
        // SQLite promises no order, and pairing rows by position would mean nothing.
        const Database::Rows stored =
            db->select(Query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(quoteIdentifier(t.name))));
        QCOMPARE(stored.rows.size(), jet.size());
        for (int r = 0; r < jet.size(); ++r)
            for (int c = 0; c < jet[r].size(); ++c)
                QVERIFY2(sameValue(jet[r][c], stored.rows[r][c]),
                         qPrintable(QStringLiteral("%1 row %2 column %3: %4 became %5")
                                        .arg(t.name)
                                        .arg(r + 1)
                                        .arg(t.columns[c].name, jet[r][c].toString(), stored.rows[r][c].toString())));
    }
    QCOMPARE(db->index(QStringLiteral("Fruit"), QStringLiteral("primarykey")).columns, QStringList({"Fruit"}));
    QVERIFY(db->index(QStringLiteral("Dried"), QStringLiteral("PrimaryKey")).unique);
    // The key compares as the database does: letter case ignored.
    expectRefusal([&] { db->execute(Query(QStringLiteral("INSERT INTO Dried (Fruit) VALUES ('APPLE')"))); },
                  ErrorCode::DuplicateKey, QString());
    // The Jet size stays the most a text takes.
    expectRefusal(
        [&] { db->execute(Query(QStringLiteral("INSERT INTO Dried (Fruit) VALUES (?)"), {QString(51, 'x')})); },
        ErrorCode::ValueTooLong, QStringLiteral("50"));
    // Not one byte of the Jet file may change, although it was opened several times.
    QCOMPARE(readFile(samplePath()), before);
}

// The good case of the in-place conversion: the new database takes over the old name, and both old
// files stay beside it, unchanged, with ".jet" added.
void TestJetConverter::convertInPlacePutsTheNewDatabaseInPlace()
{
    REQUIRE_SAMPLE();
    const QByteArray sample = readFile(samplePath());
    OldOffice office(sample);
    // The program asks for the name in lower case; the office spells it otherwise.
    JetConverter::convertInPlace(office.folder(), QStringLiteral("kalvora.mdb"), office.account(), sampleKeys());

    // Exactly four files: hidden ones are listed too, so a working file left behind would break
    // the comparison. The list is sorted by name. The database's name keeps the capital it had on
    // disk, not the spelling asked for.
    QCOMPARE(QDir(office.folder()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"Kalvora.mdb", "Kalvora.mdb.jet", "vemtar.mdw", "vemtar.mdw.jet"}));
    QCOMPARE(fileKind(office.jet()), FileKind::SQLite);
    QCOMPARE(readFile(office.jet() + QStringLiteral(".jet")), sample);
    QCOMPARE(readFile(office.workgroup() + QStringLiteral(".jet")), kOldWorkgroup);
    const auto db = Database::open(office.jet(), office.account());
    QCOMPARE(db->tables().size(), 5);
    QCOMPARE(db->select(Query(QStringLiteral("SELECT count(*) FROM fruit"))).rows.first().value(0).toLongLong(), 37);
}

// Each row gives the bytes of a bad file, the error code and a piece of the message. The rows go
// from files that are no Jet database at all to ones whose damage shows only while reading.
void TestJetConverter::badJetFileChangesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("says");

    // Empty without the sample. The first two rows need no sample and are tested all the same; the
    // others are cut or changed from it and are then left out.
    const QByteArray sample = readFile(samplePath());
    QTest::newRow("empty file") << QByteArray() << int(ErrorCode::NotADatabase) << "empty";
    QTest::newRow("a text file") << QByteArray("path=\"C:\\KALVORA\"\r\n") << int(ErrorCode::NotADatabase)
                                 << "not a Jet database";
    if (sample.isEmpty())
        return;
    QByteArray looping = sample;
    looping[kLoopingByte] = 0;
    QByteArray wiped = sample;
    // Page 27 starts at byte 27 * 4096 = 110592. It is replaced by as many zeros, so the length
    // and the place of every other page stay as they were.
    wiped.replace(kFruitDataPage * 4096, 4096, QByteArray(4096, '\0'));
    // 212381 is 51 full pages of 4096 bytes and 3485 bytes more, so the length alone gives this
    // file away. The next row keeps 40 full pages, and there the loss has to be found by reading.
    QTest::newRow("cut inside a page") << sample.left(212381) << int(ErrorCode::Damaged) << "truncated";
    QTest::newRow("cut at a page boundary") << sample.left(40 * 4096) << int(ErrorCode::Damaged) << "damaged";
    // libmdb passes over what it cannot read; only the stated row count shows the loss.
    QTest::newRow("a data page wiped") << wiped << int(ErrorCode::Damaged) << "holds 37 rows, but only 0";
    // The total is 64 full pages, so the length looks right and the signature does too. The
    // message is not checked, only the code.
    QTest::newRow("Jet signature, then garbage")
        << sample.left(32) + garbage(64 * 4096 - 32) << int(ErrorCode::Damaged) << "";
    QTest::newRow("first page, then garbage")
        << sample.left(4096) + garbage(64 * 4096) << int(ErrorCode::Damaged) << "damaged";
    QTest::newRow("a change that sends the reader into a loop") << looping << int(ErrorCode::Damaged) << "no progress";
}

// One check for all kinds of damage: the right error, naming the Jet file, and a folder that is
// byte for byte what it was.
void TestJetConverter::badJetFileChangesNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QFETCH(QString, says);
    OldOffice office(bytes);
    const auto before = snapshot(office.folder());
    JetReader::Options options;
    // The reader gives up after this many seconds without progress. A short time keeps the looping
    // row quick.
    options.stallSeconds = 3;
    QElapsedTimer clock;
    clock.start();
    expectRefusal(
        [&] {
            JetConverter::convertInPlace(office.folder(), QStringLiteral("Kalvora.mdb"), office.account(), sampleKeys(),
                                         {}, options);
        },
        ErrorCode(code), office.jet(), says);
    QCOMPARE(snapshot(office.folder()), before);
    // An upper limit for the whole attempt, far above the stall time, so that a slow machine does
    // not fail the test.
    QVERIFY(clock.elapsed() < 60000);
}

void TestJetConverter::readOnlyFolderChangesNothing()
{
    REQUIRE_SAMPLE();
    OldOffice office(readFile(samplePath()));
    // The folder will be closed to writing, but this file itself stays writable. A run that simply
    // opened it again, without first finding out that the folder is read-only, would change its
    // bytes and be caught by the snapshot.
    writeFile(office.jet() + QStringLiteral(".converting"), "left from an earlier run");
    const auto before = snapshot(office.folder());
    // Without the write permission no entry of the folder can be made, renamed or removed; reading
    // the files still works, which the snapshot needs.
    QVERIFY(QFile::setPermissions(office.folder(), QFile::ReadOwner | QFile::ExeOwner));
    {
        // The block ends the object's life before the permissions are put back, so the
        // capabilities are reduced just for the attempt.
        const WithoutFileOverride asPlainUser;
        // Finds out whether this thread is really kept from writing here. If the file can be made,
        // the refusal cannot be tested: the probe is removed, the folder opened again and the test
        // skipped.
        QFile probe(office.dir.filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QFile::setPermissions(office.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("This process writes into read-only folders (root with its file capabilities kept), so a read-only "
                  "data folder cannot be made here.");
        }
        expectRefusal(
            [&] {
                JetConverter::convertInPlace(office.folder(), QStringLiteral("Kalvora.mdb"), office.account(),
                                             sampleKeys());
            },
            ErrorCode::ReadOnly, office.folder(), QStringLiteral("cannot be written"));
    }
    // Needed for QTemporaryDir as well, which could not empty a read-only folder at the end.
    QFile::setPermissions(office.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(snapshot(office.folder()), before);
}

// Two different messages: one for a file that holds none of the required tables, one that lists
// those it lacks. In the second row "fruit" and "DRIED" are found despite their letter case, so
// only the last two are named.
void TestJetConverter::fileWithoutOurTablesChangesNothing_data()
{
    QTest::addColumn<QStringList>("required");
    QTest::addColumn<QString>("says");
    QTest::newRow("none of them") << QStringList{"parameterek", "ugyek", "felirat"} << "holds none of its tables";
    QTest::newRow("some of them") << QStringList{"fruit", "DRIED", "ugyek", "felirat"} << "lacks the tables ugyek, felirat";
}

// Any other Jet file placed as the office's database is left as it is, and nothing is
// made beside it.
void TestJetConverter::fileWithoutOurTablesChangesNothing()
{
    REQUIRE_SAMPLE();
    QFETCH(QStringList, required);
    QFETCH(QString, says);
    OldOffice office(readFile(samplePath()));
    const auto before = snapshot(office.folder());
    expectRefusal(
        [&] {
            JetConverter::convertInPlace(office.folder(), QStringLiteral("Kalvora.mdb"), office.account(), sampleKeys(), {},
                                         {}, required);
        },
        ErrorCode::ForeignTables, office.jet(), says);
    // The refusal left the folder as it was, so the same folder serves for the successful run
    // below.
    QCOMPARE(snapshot(office.folder()), before);
    // Its own tables are all it needs.
    JetConverter::convertInPlace(office.folder(), QStringLiteral("Kalvora.mdb"), office.account(), sampleKeys(), {}, {},
                                 {"fruit", "Dried"});
    // The sample's three other tables were not asked for, and that did not stand in the way.
    QCOMPARE(fileKind(office.jet()), FileKind::SQLite);
}

// The rule behind the rows: a code page from the settings wins, then one the header names, and
// CP1250 is the fallback for 0 or for a number that names none.
void TestJetConverter::jet3CodePage_data()
{
    QTest::addColumn<int>("header");
    QTest::addColumn<QByteArray>("given");
    QTest::addColumn<QByteArray>("used");
    QTest::newRow("Central European in the header") << 1250 << QByteArray() << QByteArray("CP1250");
    QTest::newRow("Western in the header") << 1252 << QByteArray() << QByteArray("CP1252");
    QTest::newRow("Cyrillic in the header") << 1251 << QByteArray() << QByteArray("CP1251");
    QTest::newRow("DOS Central European") << 852 << QByteArray() << QByteArray("CP852");
    QTest::newRow("none in the header: Hungarian offices' own") << 0 << QByteArray() << QByteArray("CP1250");
    QTest::newRow("a value that names no code page") << 1001 << QByteArray() << QByteArray("CP1250");
    QTest::newRow("the settings over the header") << 1252 << QByteArray("CP1250") << QByteArray("CP1250");
    QTest::newRow("the settings without a header") << 0 << QByteArray("ISO-8859-2") << QByteArray("ISO-8859-2");
}

void TestJetConverter::jet3CodePage()
{
    QFETCH(int, header);
    QFETCH(QByteArray, given);
    QFETCH(QByteArray, used);
    QCOMPARE(JetReader::jet3CodePage(quint16(header), given), used);
    // And it reads ő and ű, which CP1252 would make õ and û.
    if (used == "CP1250") {
        // Converts the bytes with the name just returned, which also shows that iconv knows a code
        // page by that name.
        const iconv_t cd = iconv_open("UTF-8", used.constData());
        QVERIFY(cd != iconv_t(-1));
        char in[] = "\xf5\xfb\xd5\xdb";
        // Filled with zeros, so the result ends in a zero without further care: four letters of
        // two bytes each take 8 of the 16.
        char out[16] = {};
        char *ip = in, *op = out;
        // Four input bytes: the literal's closing zero is left out.
        size_t il = 4, ol = sizeof out;
        QVERIFY(iconv(cd, &ip, &il, &op, &ol) != size_t(-1));
        iconv_close(cd);
        QCOMPARE(QString::fromUtf8(out), QStringLiteral("őűŐŰ"));
    }
}

void TestJetConverter::keptNameAlreadyTakenChangesNothing_data()
{
    QTest::addColumn<QString>("taken");
    QTest::newRow("the Jet file's") << "Kalvora.mdb.jet";
    QTest::newRow("the workgroup file's") << "vemtar.mdw.jet";
}

// A file already standing under one of the kept names belongs to someone and must stop the run. In
// the second row the Jet file's kept name is free, yet it must not be made either: both names have
// to be checked before anything is moved.
void TestJetConverter::keptNameAlreadyTakenChangesNothing()
{
    REQUIRE_SAMPLE();
    QFETCH(QString, taken);
    OldOffice office(readFile(samplePath()));
    writeFile(office.dir.filePath(taken), "a file the office keeps for itself");
    const auto before = snapshot(office.folder());
    expectRefusal(
        [&] {
            JetConverter::convertInPlace(office.folder(), QStringLiteral("Kalvora.mdb"), office.account(),
                                         sampleKeys());
        },
        ErrorCode::General, office.dir.filePath(taken), QStringLiteral("not overwritten"));
    QCOMPARE(snapshot(office.folder()), before);
}

// Three ways to fail after the conversion has begun: two keys that cannot be made and an error
// thrown by the caller's own callback.
void TestJetConverter::failureDuringConversionChangesNothing_data()
{
    QTest::addColumn<KeyMap>("keys");
    QTest::addColumn<bool>("stopAtProgress");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("says");

    // The column "Fat" holds repeated values, so a unique key over it cannot be made. The message
    // must name the key, its column and the table.
    QTest::newRow("a key over repeated values")
        << KeyMap{{QStringLiteral("Fruit"), {IndexDef{QStringLiteral("primarykey"), {QStringLiteral("Fat")}, true}}}}
        << false << int(ErrorCode::DuplicateKey) << "primarykey (Fat) of the table Fruit";
    QTest::newRow("a key over a column the table lacks")
        << KeyMap{{QStringLiteral("dried"), {IndexDef{QStringLiteral("primarykey"), {QStringLiteral("orszag")}, true}}}}
        << false << int(ErrorCode::NoSuchItem) << "orszag";
    QTest::newRow("stopped from the progress callback") << sampleKeys() << true << int(ErrorCode::General) << "stopped";
}

void TestJetConverter::failureDuringConversionChangesNothing()
{
    REQUIRE_SAMPLE();
    QFETCH(KeyMap, keys);
    QFETCH(bool, stopAtProgress);
    QFETCH(int, code);
    QFETCH(QString, says);
    OldOffice office(readFile(samplePath()));
    const auto before = snapshot(office.folder());
    // Throws from inside the conversion once more than 40 of the 84 rows are done, so a partly
    // written database has to be cleared away. In the other rows it does nothing.
    const Progress progress = [&](qint64 done, qint64) {
        if (stopAtProgress && done > 40)
            throw DbError(ErrorCode::General, QStringLiteral("stopped by the user"));
    };
    // The expected piece of text goes in as the name to look for; the path of the file is not
    // asked for here.
    expectRefusal(
        [&] {
            JetConverter::convertInPlace(office.folder(), QStringLiteral("Kalvora.mdb"), office.account(), keys,
                                         progress);
        },
        ErrorCode(code), says);
    QCOMPARE(snapshot(office.folder()), before);
}

void TestJetConverter::convertNeverOverwrites_data()
{
    QTest::addColumn<QString>("existing");
    QTest::newRow("the new database's name") << "new.db";
    QTest::newRow("the workgroup file's name") << "vemtar.mdw";
}

// Unlike convertInPlace, convert keeps no old files: it writes two new ones and refuses if either
// name is taken. With only the workgroup file's name taken, the snapshot also shows that no
// "new.db" was left behind.
void TestJetConverter::convertNeverOverwrites()
{
    REQUIRE_SAMPLE();
    QFETCH(QString, existing);
    QTemporaryDir dir;
    writeFile(dir.filePath(existing), "someone else's file");
    const auto before = snapshot(dir.path());
    expectRefusal(
        [&] {
            JetConverter::convert(samplePath(), dir.filePath(QStringLiteral("new.db")),
                                  Account{dir.filePath(QStringLiteral("vemtar.mdw")), QStringLiteral("Dorvanek"),
                                          QStringLiteral("test-password")},
                                  sampleKeys());
        },
        ErrorCode::General, dir.filePath(existing), QStringLiteral("not overwritten"));
    QCOMPARE(snapshot(dir.path()), before);
}

void TestJetConverter::interruptedRunIsCompleted_data()
{
    QTest::addColumn<QString>("stoppedAt");
    QTest::newRow("while writing the new database") << "writing";
    QTest::newRow("after linking the Jet file to its kept name") << "linked";
    QTest::newRow("after copying the Jet file to its kept name") << "copied";
    QTest::newRow("after the new workgroup file was put in place") << "workgroup";
}

// Builds the folder as a run would leave it when cut off at a given step, then starts a new run,
// which has to finish the work. The old files must end up under their kept names whatever the step
// was.
void TestJetConverter::interruptedRunIsCompleted()
{
    REQUIRE_SAMPLE();
    QFETCH(QString, stoppedAt);
    const QByteArray sample = readFile(samplePath());
    OldOffice office(sample);
    const QString jetKept = office.jet() + QStringLiteral(".jet");
    const QString wgKept = office.workgroup() + QStringLiteral(".jet");
    // Working files of the lost run, present in all four cases. Their contents are useless, so a
    // run that tried to go on from them would fail.
    writeFile(office.jet() + QStringLiteral(".converting"), garbage(3000));
    writeFile(office.jet() + QStringLiteral(".converting-journal"), garbage(5000));
    writeFile(office.workgroup() + QStringLiteral(".converting"), "half a workgroup file");
    // A hard link makes both names lead to one file. The new run has to recognise its own earlier
    // step here and not refuse the name as taken, as it does for a stranger's file in
    // keptNameAlreadyTakenChangesNothing.
    if (stoppedAt == QLatin1String("linked") || stoppedAt == QLatin1String("workgroup"))
        QCOMPARE(::link(QFile::encodeName(office.jet()).constData(), QFile::encodeName(jetKept).constData()), 0);
    // The other way to the same state: a second file with equal bytes, which only a comparison of
    // the contents can recognise.
    if (stoppedAt == QLatin1String("copied"))
        writeFile(jetKept, sample);
    // In each of the later steps the old workgroup file has its kept copy already.
    if (stoppedAt != QLatin1String("writing"))
        writeFile(wgKept, kOldWorkgroup);
    // The old name now holds a new workgroup file, and the old one exists only under its kept
    // name. Keeping the file found here once more would destroy the office's own.
    if (stoppedAt == QLatin1String("workgroup"))
        Workgroup::create(QStringLiteral("Dorvanek"), QStringLiteral("test-password"), QStringLiteral("lost-run"))
            .write(office.workgroup());

    JetConverter::convertInPlace(office.folder(), QStringLiteral("Kalvora.mdb"), office.account(), sampleKeys());

    QCOMPARE(leftovers(office.folder()), QStringList());
    QCOMPARE(readFile(jetKept), sample);
    QCOMPARE(readFile(wgKept), kOldWorkgroup);
    // Opens only if the workgroup file in place belongs to the database just made; one left from
    // the lost run would be refused as belonging to another.
    const auto db = Database::open(office.jet(), office.account());
    qint64 rows = 0;
    for (const QString &t : db->tables())
        rows += db->select(Query(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(t))))
                    .rows.first()
                    .value(0)
                    .toLongLong();
    // The sum over the five tables equals the sample's row count, so nothing was lost or converted
    // twice.
    QCOMPARE(rows, 84);
}

// Runs with a QCoreApplication, so no display is needed. The .moc file is included below because
// the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestJetConverter)
#include "tst_jetconverter.moc"

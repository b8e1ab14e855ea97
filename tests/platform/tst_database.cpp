/*
 * Checks the database layer over SQLite: Hungarian text comparison, the val() function, column
 * sizes, the translated SQL dialect, recordsets, opening, and use by several connections. Most
 * tests work on one shared office whose tables init() drops and makes anew, since creating a
 * database is slow. Tests that damage or prepare files work on copies of an office that was closed
 * beforehand. Errors are caught by failure() and checked for their code and text. The tests on
 * locks also use a wait budget that is counted per action, which init() starts afresh.
 */
#include "BusyWait.h"
#include "Database.h"
#include "TestOffice.h"
#include "TextCompare.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

using db::ColumnDef;
using db::Database;
using db::DbError;
using db::ErrorCode;
using db::Query;

// Lets QTest carry an error code in a data column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(db::ErrorCode)

namespace {

const QString kAccountName = QStringLiteral("Dorvanek");
// Holds letters outside ASCII and both letter cases, so a change of case gives a different
// password, which openFailures uses.
const QString kPassword = QStringLiteral("próba-Jelszó-7");

// Short form for a unique index over one column, the only kind of key these tables have.
db::IndexDef key(const QString &name, const QString &column)
{
    return {name, {column}, true};
}

// The tables of an office, cut down to the columns the tests use.
void makeTables(Database &d)
{
    // Columns such as "1sz27" begin with a digit and must be written in brackets in SQL. Both
    // callers open a transaction first, so the tables appear together or not at all.
    d.createTable(QStringLiteral("felirat"),
                  {ColumnDef::text(QStringLiteral("felirkod"), 50), ColumnDef::text(QStringLiteral("1sz27"), 255),
                   ColumnDef::text(QStringLiteral("1sz28"), 255)},
                  {key(QStringLiteral("primarykey"), QStringLiteral("felirkod"))});
    // The key has a name other than "primarykey", so tests can tell whether an index is looked up
    // in the right table.
    d.createTable(QStringLiteral("uzenetek"),
                  {ColumnDef::text(QStringLiteral("uzenkod"), 50), ColumnDef::text(QStringLiteral("uzen1"), 255)},
                  {key(QStringLiteral("uzenind"), QStringLiteral("uzenkod"))});
    d.createTable(QStringLiteral("ugyek"),
                  {ColumnDef::text(QStringLiteral("ugyszam"), 10), ColumnDef::whole(QStringLiteral("ugyfelkod")),
                   ColumnDef::text(QStringLiteral("kezdet"), 15), ColumnDef::text(QStringLiteral("megjegyzes"), 250),
                   ColumnDef::memo(QStringLiteral("feljegyzes"))},
                  {key(QStringLiteral("primarykey"), QStringLiteral("ugyszam"))});
    // Made without a key in the index list: the AutoNumber column identifies its rows. That leaves
    // three text keys in all, a number the index rebuild test counts on.
    d.createTable(QStringLiteral("ugyfelek"),
                  {ColumnDef::autoNumber(QStringLiteral("ukod")), ColumnDef::text(QStringLiteral("unev1"), 50),
                   ColumnDef::text(QStringLiteral("unev2"), 50), ColumnDef::yesNo(QStringLiteral("ucegprivat"))});
    d.createTable(QStringLiteral("parameterek"),
                  {ColumnDef::yesNo(QStringLiteral("kelllogon")), ColumnDef::whole(QStringLiteral("alapnyelv"))});
    // One settings row, because statements of the form "SELECT constants FROM parameterek" give
    // one row for each row of this table.
    d.execute(Query("INSERT INTO parameterek (kelllogon, alapnyelv) VALUES (0, 1)"));
}

// A database with its workgroup file in a folder of its own.
struct Office {
    // Declared first because the paths below are built from it. Members are destroyed in reverse
    // order, so the database is closed before its folder is removed.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("Kalvora.mdb"));
    db::Account account{dir.filePath(QStringLiteral("vemtar.mdw")), kAccountName, kPassword};
    std::unique_ptr<Database> d;

    // Makes both files and then all tables within a single transaction.
    Office() : d(Database::create(path, account))
    {
        d->beginTransaction();
        makeTables(*d);
        d->commit();
    }
    // The files of a closed office, copied and not opened.
    explicit Office(const Office &from)
    {
        // The copy gets a folder of its own and its d stays null, so it has to be opened with
        // openAgain(). The source must be closed: a copy of a file in use could miss what its
        // journal still holds.
        QFile::copy(from.path, path);
        QFile::copy(from.account.workgroupPath, account.workgroupPath);
    }
    // A further connection to the same file, owned by the caller and independent of d.
    std::unique_ptr<Database> openAgain() const { return Database::open(path, account); }
};

// First value of the first row as a number. A result without rows gives 0 too, because value(0) on
// an empty list returns a default.
int count(Database &d, const QString &sql, const QVariantList &params = {})
{
    return d.select(Query(sql, params)).rows.value(0).value(0).toInt();
}

// First value of each row as text, in the order of the query. A Null comes out as an empty string,
// so tests that must tell the two apart ask in SQL instead.
QStringList firstColumn(Database &d, const QString &sql, const QVariantList &params = {})
{
    QStringList out;
    for (const QVariantList &row : d.select(Query(sql, params)).rows)
        out << row.value(0).toString();
    return out;
}

// Runs a call and hands back the DbError it threw, or nothing if it succeeded. Other exceptions
// pass through. Tests can so look at an error after the call, and compare the errors of several
// calls.
template <typename F>
std::optional<DbError> failure(F &&f)
{
    try {
        f();
    } catch (const DbError &e) {
        return e;
    }
    return std::nullopt;
}

// Case i is "i/2020" with client number i; kezdet takes three values only, so that an
// order by it has long ties.
void insertCases(Database &d, int n)
{
    // One transaction for all rows: otherwise each insert would be a commit of its own with its
    // own writes to disk, slow for a thousand rows. The letters go round: case 0 gets "a", 1 "b",
    // 2 "c", 3 "a" again.
    d.beginTransaction();
    for (int i = 0; i < n; ++i)
        d.execute(Query("INSERT INTO ugyek (ugyszam, ugyfelkod, kezdet) VALUES (?, ?, ?)",
                        {QStringLiteral("%1/2020").arg(i), i, QString(QChar(u'a' + i % 3))}));
    d.commit();
}

// Every file of a folder with its bytes: a failed open must leave them as they were.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Keeps the whole contents, and a file that was added or removed changes the map as well.
    QMap<QString, QByteArray> out;
    for (const QString &f : QDir(folder).entryList(QDir::Files))
        out.insert(f, test::readFile(folder + QLatin1Char('/') + f));
    return out;
}

void patchFile(const QString &path, qint64 offset, const QByteArray &bytes)
{
    // ReadWrite keeps the rest of the file; opening for writing alone would empty it first.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(offset));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Works on the file through plain SQLite, as another program would, so neither the HU text order
// nor val() is known here.
void rawExec(const QString &path, const char *sql)
{
    sqlite3 *h = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &h), SQLITE_OK);
    char *err = nullptr;
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, &err);
    // Copied before SQLite frees its buffer. The handle is closed before the check, because a
    // failed QVERIFY2 returns at once.
    const QByteArray message = err ? QByteArray(err) : QByteArray();
    sqlite3_free(err);
    sqlite3_close(h);
    QVERIFY2(rc == SQLITE_OK, message.constData());
}

} // namespace

// Making a database hashes its password, which takes a while on purpose: most tests share
// one file whose tables are made anew before each of them.
class TestDatabase : public QObject {
    Q_OBJECT
    std::unique_ptr<Office> m_shared;
    // Closed after creation, so its files are complete and can be copied for each test that needs
    // files of its own, without hashing a password again.
    std::unique_ptr<Office> m_closed;
    // A second, separate office. Its workgroup file is in order but belongs to another database.
    std::unique_ptr<Office> m_otherClosed;
    // The office whose database stays open during the whole run; tests must leave no connection or
    // lock of theirs on it.
    Office &shared() { return *m_shared; }

private slots:
    void initTestCase();
    void init();

    // Text comparison and names
    void textComparison_data();
    void textComparison();
    void hungarianOrder_data();
    void hungarianOrder();
    void prefixCondition_data();
    void prefixCondition();
    void namesWithoutRegardToCase_data();
    void namesWithoutRegardToCase();
    void schemaChangesReadBack();
    void rebuiltTableKeepsItsRowsAndKeys();

    // val()
    void indexesOfAnotherTextOrderAreRebuilt();
    void valOrdersCaseNumbers();
    void valIndexServesTheCaseList_data();
    void valIndexServesTheCaseList();

    // Sizes and kinds
    void textSizes_data();
    void textSizes();
    void refusedUpdateKeepsTheEdit_data();
    void refusedUpdateKeepsTheEdit();
    void autoNumberReadBack();
    void yesNoRoundTrip_data();
    void yesNoRoundTrip();
    void memoHoldsLongText();
    void nullAndEmptyKeptApart();
    void halfOfACharacterIsRefused_data();
    void halfOfACharacterIsRefused();

    // The older engine's dialect
    void translate_data();
    void translate();
    void rowsFromParameterek_data();
    void rowsFromParameterek();
    void upgradeStatementsRun();

    // Recordsets
    void emptyRecordset_data();
    void emptyRecordset();
    void moves();
    void paging_data();
    void paging();
    void findFirstAndNext();
    void seekOnNamedIndex();
    void writesThroughTable();
    void writesThroughQuery();
    void deleteThenMoveNext_data();
    void deleteThenMoveNext();
    void requerySeesNewRows();

    // Open
    void openFailures_data();
    void openFailures();
    void accountNameWithoutRegardToCase();
    void newFilesAreForTheOfficeGroupOnly_data();
    void newFilesAreForTheOfficeGroupOnly();

    // Shared use
    void twoConnectionsShareTheFile();
    void busyWaitOutlastsAShortLock();
    void exclusiveLockRefusesOthers();
    void lockIsWaitedForOncePerAction();
    void byteCopyAfterCloseHoldsEveryCommit_data();
    void byteCopyAfterCloseHoldsEveryCommit();
};

void TestDatabase::initTestCase()
{
    // Creating is the slow part, so it happens three times here and is not repeated before each
    // test.
    m_shared = std::make_unique<Office>();
    m_closed = std::make_unique<Office>();
    m_closed->d->close();
    m_otherClosed = std::make_unique<Office>();
    m_otherClosed->d->close();
}

void TestDatabase::init()
{
    db::busy::endOfAction(); // each test is an action of its own
    Database &d = *shared().d;
    // A test that failed half way may have left its transaction open, and beginning another would
    // then fail. In the usual case there is none to roll back.
    d.rollback();
    d.beginTransaction();
    // Dropping a table takes its indexes and triggers with it, so what a test added, such as the
    // index "ugyek_valszam", is gone too. Tables the database keeps for itself are not listed by
    // tables() and so survive.
    for (const QString &t : d.tables())
        d.execute(Query(QStringLiteral("DROP TABLE ") + db::quoteIdentifier(t)));
    makeTables(d);
    d.commit();
}

// ---------------------------------------------------------------- text comparison

void TestDatabase::textComparison_data()
{
    // Equality ignores letter case but not accents: "őrház" equals "ŐRHÁZ", while "kor" and "kór"
    // differ. Sorting is another matter, where ó stands beside o.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<bool>("equal");
    QTest::newRow("letter case") << "ugyek" << "UGYEK" << true;
    QTest::newRow("mixed case") << "KaLvOrA" << "kAlVoRa" << true;
    QTest::newRow("ő and Ő") << "őrház" << "ŐRHÁZ" << true;
    QTest::newRow("á and Á") << "á" << "Á" << true;
    QTest::newRow("ű and Ű") << "fűz" << "FŰZ" << true;
    QTest::newRow("cs digraph in capitals") << "Csiga" << "CSIGA" << true;
    QTest::newRow("a is not á") << "a" << "á" << false;
    QTest::newRow("o is not ó") << "kor" << "kór" << false;
    QTest::newRow("o is not ö") << "tor" << "tör" << false;
    QTest::newRow("ö is not ő") << "öt" << "őt" << false;
    QTest::newRow("u is not ü") << "fur" << "für" << false;
    // No padding to equal length, as some databases do: a blank at the end makes a different key.
    QTest::newRow("trailing blank counts") << "abc" << "abc " << false;
    QTest::newRow("different text") << "keres" << "kereső" << false;
}

// The same answer from every place the database compares text: WHERE, the key index,
// a recordset's find and an index seek.
void TestDatabase::textComparison()
{
    QFETCH(QString, stored);
    QFETCH(QString, probe);
    QFETCH(bool, equal);
    Office &o = shared();
    Database &d = *o.d;
    d.execute(Query("INSERT INTO felirat (felirkod) VALUES (?)", {stored}));

    // The table holds the one row just inserted, so the count is 1 for a match and 0 otherwise.
    // The second query turns the sides round: a parameter has no text order of its own, so the
    // column's must apply from either side.
    QCOMPARE(count(d, "SELECT count(*) FROM felirat WHERE felirkod = ?", {probe}), equal ? 1 : 0);
    QCOMPARE(count(d, "SELECT count(*) FROM felirat WHERE ? = felirkod", {probe}), equal ? 1 : 0);
    QCOMPARE(db::textEqual(stored, probe), equal);

    // A recordset's search goes by its own path and must agree with SQL; noMatch() has to be the
    // opposite of what the search returned.
    db::Recordset rs = d.openRecordset(Query("SELECT * FROM felirat"));
    QCOMPARE(rs.findFirst(QStringLiteral("felirkod"), probe), equal);
    QCOMPARE(rs.noMatch(), !equal);

    db::Recordset table = d.openTable(QStringLiteral("felirat"));
    table.setIndex(QStringLiteral("primarykey"));
    QCOMPARE(table.seek({probe}), equal);
    // The seek finds the row by the other spelling, but the value read back is the one that was
    // stored.
    if (equal)
        QCOMPARE(table.value(QStringLiteral("felirkod")).toString(), stored);

    // The same text once more, now against the unique key: equal texts must be refused and leave
    // one row, different ones are accepted and make two.
    const auto e = failure([&] { d.execute(Query("INSERT INTO felirat (felirkod) VALUES (?)", {probe})); });
    if (equal) {
        QVERIFY(e);
        QCOMPARE(e->code(), ErrorCode::DuplicateKey);
        QCOMPARE(count(d, "SELECT count(*) FROM felirat"), 1);
    } else {
        QVERIFY2(!e, e ? qPrintable(e->text()) : "");
        QCOMPARE(count(d, "SELECT count(*) FROM felirat"), 2);
    }
}

// Each row names two texts in the order they must sort. Most pairs come out the other way round
// when compared letter by letter.
void TestDatabase::hungarianOrder_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Letter by letter "csak" would come first, because s precedes u. As "cs" is a letter of its
    // own after c, all words beginning with a plain c come before it.
    QTest::newRow("c before cs") << "cukor" << "csak";
    QTest::newRow("cz before cs") << "czár" << "csiga";
    QTest::newRow("cs before d") << "csupa" << "dió";
    QTest::newRow("gy after g") << "gumi" << "gyár";
    QTest::newRow("ly after l") << "luk" << "lyuk";
    // The same rule inside a word: "ny" is one letter after n, so "anza" comes before "anya"
    // although y precedes z.
    QTest::newRow("ny in the middle") << "anza" << "anya";
    QTest::newRow("n before ny") << "nulla" << "nyak";
    QTest::newRow("sz after s") << "sutyi" << "szál";
    QTest::newRow("ty after t") << "tudás" << "tyúk";
    QTest::newRow("zs after z") << "zuhany" << "zsák";
    QTest::newRow("o before ö") << "ozmózis" << "öt";
    QTest::newRow("ó sorts with o") << "ól" << "oz";
    // The first letters count as equal here, so the second decides: a before b. If the accent were
    // weighed first, the order would be reversed.
    QTest::newRow("ö and ő sort together") << "őa" << "öb";
    QTest::newRow("u before ü") << "uzsonna" << "ügy";
    QTest::newRow("á sorts with a") << "áa" << "ab";
    // Here nothing but the accent differs, and only then does it decide: the plain letter comes
    // first.
    QTest::newRow("accent breaks a tie") << "ar" << "ár";
    QTest::newRow("capitals among small letters") << "Ab" << "ac";
    QTest::newRow("capital cs") << "Cukor" << "Csiga";
}

// Checked against ICU's Hungarian rules: "cs", "gy", "ly", "ny", "sz", "ty", "zs" are
// letters of their own after their first letter; ö/ő after o/ó; accents only break ties.
void TestDatabase::hungarianOrder()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    Office &o = shared();
    Database &d = *o.d;
    // Put in the wrong way round, so that the right order cannot come merely from the order of
    // insertion.
    d.execute(Query("INSERT INTO felirat (felirkod) VALUES (?)", {second}));
    d.execute(Query("INSERT INTO felirat (felirkod) VALUES (?)", {first}));

    QCOMPARE(firstColumn(d, "SELECT felirkod FROM felirat ORDER BY felirkod"), QStringList({first, second}));
    QCOMPARE(firstColumn(d, "SELECT felirkod FROM felirat ORDER BY felirkod DESC"), QStringList({second, first}));
    // Only the first text is smaller than the second, so one row is found; a range search has to
    // agree with the sorting.
    QCOMPARE(count(d, "SELECT count(*) FROM felirat WHERE felirkod < ?", {second}), 1);
    // Neither side is a column, so the text order has to be named in the statement.
    QCOMPARE(count(d, "SELECT ? < ? COLLATE HU", {first, second}), 1);
    // Both directions are checked, since sorting and indexes need a comparison that changes its
    // sign when the sides are exchanged.
    QVERIFY(db::compareText(first, second) < 0);
    QVERIFY(db::compareText(second, first) > 0);
}

// The expected lists are in Hungarian order, because the query sorts by the same column it
// searches.
void TestDatabase::prefixCondition_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("ő finds Ő and ő") << "ő" << QStringList{"Őrház", "őszi"};
    QTest::newRow("capitals find small letters") << "OR" << QStringList{"orr"};
    QTest::newRow("accented prefix") << "ó" << QStringList{"ÓRA"};
    QTest::newRow("cs") << "cs" << QStringList{"Csiga"};
    // Prefixes are cut by characters and not by Hungarian letters, so "C" also finds "Csiga",
    // although "cs" sorts as a letter of its own.
    QTest::newRow("c takes one character") << "C" << QStringList{"cukor", "Csiga"};
    QTest::newRow("whole value") << "őrház" << QStringList{"Őrház"};
    // substr returns the whole shorter value, which does not equal the longer text typed in.
    QTest::newRow("longer than the value") << "őrházak" << QStringList{};
    QTest::newRow("quote is only text") << "o'b" << QStringList{"O'Brien"};
    QTest::newRow("no such start") << "x" << QStringList{};
    // With length 0 both sides are empty texts and equal. For a Null substr gives Null, the
    // condition is not true and the row is left out.
    QTest::newRow("empty finds all but Null")
        << "" << QStringList{"", "cukor", "Csiga", "O'Brien", "ÓRA", "orr", "Oszkár", "Őrház", "őszi"};
}

// The search boxes' condition: the first L characters of the column equal the typed text.
void TestDatabase::prefixCondition()
{
    QFETCH(QString, prefix);
    QFETCH(QStringList, found);
    Office &o = shared();
    Database &d = *o.d;
    // Not in sorted order, and with both an empty text and a Null.
    const QVariantList names{"Őrház", "őszi", "Oszkár", "ÓRA", "orr", "Csiga", "cukor", "O'Brien", "", QVariant()};
    for (const QVariant &n : names)
        d.execute(Query("INSERT INTO ugyfelek (unev1) VALUES (?)", {n}));
    // The typed text is bound as a parameter, so the quote in "o'b" cannot end a literal. COLLATE
    // HU is written out because the result of substr is an expression and carries no text order
    // from its column.
    QCOMPARE(firstColumn(d, "SELECT unev1 FROM ugyfelek WHERE substr(unev1, 1, ?) = ? COLLATE HU ORDER BY unev1",
                         {prefix.size(), prefix}),
             found);
}

// One table, index and column in three spellings; the test must give the same result for each.
void TestDatabase::namesWithoutRegardToCase_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("indexName");
    QTest::addColumn<QString>("column");
    QTest::newRow("as stored") << "felirat" << "primarykey" << "felirkod";
    QTest::newRow("capitals") << "FELIRAT" << "PRIMARYKEY" << "FELIRKOD";
    QTest::newRow("first capital") << "Felirat" << "PrimaryKey" << "Felirkod";
}

void TestDatabase::namesWithoutRegardToCase()
{
    QFETCH(QString, table);
    QFETCH(QString, indexName);
    QFETCH(QString, column);
    Office &o = shared();
    Database &d = *o.d;
    d.execute(Query("INSERT INTO felirat (felirkod, [1sz27]) VALUES ('keres', 'Keresés')"));

    QVERIFY(d.hasTable(table));
    // Asked in any spelling, the database answers with the one it was created with.
    QCOMPARE(d.tableName(table), QStringLiteral("felirat"));
    const QList<ColumnDef> cols = d.columns(table);
    QCOMPARE(cols.size(), 3);
    QCOMPARE(cols[0].name, QStringLiteral("felirkod"));
    QCOMPARE(cols[0].size, 50);
    const db::IndexDef ix = d.index(table, indexName);
    QCOMPARE(ix.columns, QStringList{"felirkod"});
    QVERIFY(ix.unique);

    // The recordset also reports the stored names, while value() further down accepts the spelling
    // of the row.
    db::Recordset rs = d.openTable(table);
    QCOMPARE(rs.fieldNames(), QStringList({"felirkod", "1sz27", "1sz28"}));
    rs.setIndex(indexName);
    QVERIFY(rs.seek({QStringLiteral("KERES")}));
    QCOMPARE(rs.value(column).toString(), QStringLiteral("keres"));

    QCOMPARE(firstColumn(d, QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ?").arg(column, table), {"Keres"}),
             QStringList{"keres"});
    // execute returns the number of changed rows: 1 shows that the table, the column and the key
    // value were all matched.
    QCOMPARE(d.execute(Query(QStringLiteral("UPDATE %1 SET [1SZ27] = 'x' WHERE %2 = 'KERES'").arg(table, column))), 1);

    QCOMPARE(d.columns("Ugyek").first().name, QStringLiteral("ugyszam"));
    QCOMPARE(d.index("UZENETEK", "UzenInd").columns, QStringList{"uzenkod"});

    auto e = failure([&] { d.openTable(table + QStringLiteral("x")); });
    QVERIFY(e);
    QCOMPARE(e->code(), ErrorCode::NoSuchTable);
    // An index of that name exists, but on "uzenetek". The search must be limited to the table
    // given and not find it.
    e = failure([&] { d.index(table, QStringLiteral("uzenind")); });
    QVERIFY(e);
    QCOMPARE(e->code(), ErrorCode::NoSuchItem);
}

// The upgrade's own operations: add, drop and re-add a column, read the list back.
void TestDatabase::schemaChangesReadBack()
{
    // Carries a column's values over to a new column, drops the old one, makes it again and brings
    // the values back, in the SQL form the upgrade uses.
    Office &o = shared();
    Database &d = *o.d;
    d.execute(Query("INSERT INTO ugyek (ugyszam, kezdet) VALUES ('1/2020', '2020.01.02')"));
    d.addColumn(QStringLiteral("Ugyek"), ColumnDef::text(QStringLiteral("kezdete"), 15));
    // The table name before the target, the brackets and the semicolon belong to the older
    // dialect; execute has to translate the statement before SQLite takes it.
    d.execute(Query("UPDATE ugyek SET ugyek.kezdete = [kezdet];"));
    d.dropColumn(QStringLiteral("ugyek"), QStringLiteral("kezdet"));
    d.addColumn(QStringLiteral("ugyek"), ColumnDef::text(QStringLiteral("kezdet"), 15));
    d.execute(Query("UPDATE ugyek SET ugyek.kezdet = [kezdete];"));

    QStringList names;
    for (const ColumnDef &c : d.columns(QStringLiteral("ugyek")))
        names << c.name;
    // An added column goes to the end: "kezdet" stood third and is last after being dropped and
    // added again. Code that takes columns by position would notice.
    QCOMPARE(names, QStringList({"ugyszam", "ugyfelkod", "megjegyzes", "feljegyzes", "kezdete", "kezdet"}));
    const QList<ColumnDef> cols = d.columns(QStringLiteral("ugyek"));
    // The kinds have to be told from the file itself, for untouched columns as well as for added
    // ones.
    QCOMPARE(cols[0].kind, db::ColumnKind::Text);
    QCOMPARE(cols[1].kind, db::ColumnKind::Long);
    QCOMPARE(cols[3].kind, db::ColumnKind::Memo);
    QCOMPARE(cols[5].kind, db::ColumnKind::Text);
    QCOMPARE(cols[5].size, 15);
    QCOMPARE(d.columns(QStringLiteral("ugyfelek")).first().kind, db::ColumnKind::AutoNumber);
    QCOMPARE(d.columns(QStringLiteral("ugyfelek")).last().kind, db::ColumnKind::YesNo);
    QCOMPARE(firstColumn(d, "SELECT kezdet || '|' || kezdete FROM ugyek"), QStringList{"2020.01.02|2020.01.02"});

    // The added column keeps its size and its comparison.
    const auto e = failure([&] { d.execute(Query("UPDATE ugyek SET kezdet = ?", {QString(16, u'x')})); });
    QVERIFY(e);
    QCOMPARE(e->code(), ErrorCode::ValueTooLong);
    // Stored with a capital and looked for with others: the column added later must compare like
    // those made with the table.
    d.execute(Query("UPDATE ugyek SET kezdete = 'Ábc'"));
    QCOMPARE(count(d, "SELECT count(*) FROM ugyek WHERE kezdete = 'áBC'"), 1);
}

// A column changed by making the table anew: rows, row ids, AutoNumbers to come, keys,
// indexes and triggers all stay as they were.
void TestDatabase::rebuiltTableKeepsItsRowsAndKeys()
{
    Database &d = *shared().d;
    for (const char *name : {"Kiss", "Nagy", "Tóth"})
        d.execute(Query("INSERT INTO ugyfelek (unev1, unev2) VALUES (?, 'x')", {QString::fromUtf8(name)}));
    d.execute(Query("DELETE FROM ugyfelek WHERE unev1 = 'Tóth'")); // the next key is still 4
    // A unique index beside the table's own, to see whether the rebuild makes it again with its
    // uniqueness.
    d.createIndex("ugyfelek", {QStringLiteral("byname"), {QStringLiteral("unev1")}, true});
    d.execute(Query("CREATE TRIGGER nonames BEFORE INSERT ON ugyfelek WHEN NEW.unev1 = '' BEGIN "
                    "SELECT RAISE(ABORT, 'no name'); END"));
    // The row id is set to 7 by hand. A copy that numbered the rows afresh would make it 1, which
    // the check below would show.
    d.execute(Query("INSERT INTO ugyek (rowid, ugyszam, kezdet) VALUES (7, '1/2020', '2020.01.01')"));

    d.beginTransaction();
    // Each entry pairs the new column with an expression for its values; an empty one takes the
    // old column's values. Here "unev1" grows from 50 to 80 characters and "unev2" is turned into
    // capitals.
    d.rebuildTable("UGYFELEK", {{ColumnDef::autoNumber("ukod"), {}},
                                {ColumnDef::text("unev1", 80), {}},
                                {ColumnDef::text("unev2", 50), QStringLiteral("upper(unev2)")},
                                {ColumnDef::yesNo("ucegprivat"), {}}});
    // The columns that are not listed disappear, while the key on "ugyszam" has to stay.
    d.rebuildTable("ugyek", {{ColumnDef::text("ugyszam", 10), {}}, {ColumnDef::text("kezdet", 15), {}}});
    d.commit();

    QCOMPARE(firstColumn(d, "SELECT ukod || ':' || unev1 || ':' || unev2 FROM ugyfelek ORDER BY ukod"),
             QStringList({"1:Kiss:X", "2:Nagy:X"}));
    QCOMPARE(d.columns("ugyfelek").at(1).size, 80);
    // 70 characters fit only the new size of 80. The number given must be 4: the deleted client
    // had 3, and the rebuild must not forget that.
    d.execute(Query("INSERT INTO ugyfelek (unev1) VALUES (?)", {QString(70, QLatin1Char('a'))}));
    QCOMPARE(d.lastInsertId(), 4);
    QVERIFY(failure([&] { d.execute(Query("INSERT INTO ugyfelek (unev1) VALUES ('kiss')")); })); // the unique index
    QVERIFY(failure([&] { d.execute(Query("INSERT INTO ugyfelek (unev1) VALUES ('')")); }));     // the trigger
    QCOMPARE(firstColumn(d, "SELECT rowid || ':' || ugyszam FROM ugyek"), QStringList{"7:1/2020"});
    QCOMPARE(d.index("ugyek", "primarykey").columns, QStringList{"ugyszam"});
    // SQLite compares each index with its table here, so an index that was not filled properly
    // would be reported.
    QCOMPARE(firstColumn(d, "PRAGMA integrity_check"), QStringList{"ok"});
    // No table used in between for the rebuild may be left.
    QVERIFY(!d.tables().join(',').contains("rebuilding"));
}

namespace {
// Another ICU's Hungarian order, as far as an index can tell: bytes backwards.
int otherOrder(void *, int n1, const void *s1, int n2, const void *s2)
{
    // The arguments are exchanged, which reverses the order, and of two texts with a common
    // beginning the longer comes first. It is still a consistent order, as SQLite needs for
    // building an index.
    const int c = std::memcmp(s2, s1, size_t(std::min(n1, n2)));
    return c != 0 ? c : n2 - n1;
}
} // namespace

// A file whose text index was built by another comparison (the system's ICU has changed
// since): the open rebuilds it first, so that lookups and orders are right and the file
// passes its integrity check; an office indexed by this comparison is left alone.
void TestDatabase::indexesOfAnotherTextOrderAreRebuilt()
{
    Office o(*m_closed);
    {
        // A connection of its own with another comparison under the name HU. It has to be
        // registered before the statements run, since they write to columns that use that name.
        sqlite3 *h = nullptr;
        QCOMPARE(sqlite3_open(o.path.toUtf8().constData(), &h), SQLITE_OK);
        QCOMPARE(sqlite3_create_collation_v2(h, "HU", SQLITE_UTF8, nullptr, otherOrder, nullptr), SQLITE_OK);
        // The index is made and then filled in the foreign order. The last statement changes the
        // recorded version of the text order, so that the next open sees that it is not the
        // present one.
        const char *sql = "CREATE INDEX ugyfelek_listorder ON ugyfelek (unev1);"
                          "INSERT INTO ugyfelek (unev1) VALUES ('Zoltán'), ('Kovács'), ('Ábel'), ('KOVÁCS'), ('Éva'), "
                          "('kovács'), ('Béla');"
                          "UPDATE msys_textorder SET version = 'ICU 0 collation 0';";
        QCOMPARE(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
    }
    // Receives the numbers in pairs, done and total, in a flat list.
    QList<qint64> told;
    auto d = Database::open(o.path, o.account, [&](qint64 done, qint64 total) { told << done << total; });
    // Every index on text: the three keys and the list order, the last of them told done.
    QCOMPARE(told.mid(told.size() - 2), (QList<qint64>{4, 4}));
    // INDEXED BY forces the use of this index, so the count cannot be saved by a scan of the
    // table. Three spellings of the name must be found; in an index with the wrong order the
    // search would miss entries.
    QCOMPARE(count(*d, "SELECT count(*) FROM ugyfelek INDEXED BY ugyfelek_listorder WHERE unev1 = 'kovács'"), 3);
    QCOMPARE(firstColumn(*d, "SELECT unev1 FROM ugyfelek INDEXED BY ugyfelek_listorder ORDER BY unev1 LIMIT 2"),
             QStringList({"Ábel", "Béla"}));
    QCOMPARE(firstColumn(*d, "PRAGMA integrity_check"), QStringList{"ok"});
    d->close();

    // The first open has recorded the present version, so the second has nothing to rebuild and
    // does not call the callback at all.
    told.clear();
    d = Database::open(o.path, o.account, [&](qint64 done, qint64 total) { told << done << total; });
    QVERIFY(told.isEmpty());
    QCOMPARE(firstColumn(*d, "PRAGMA integrity_check"), QStringList{"ok"});
}

// ---------------------------------------------------------------- val()

void TestDatabase::valOrdersCaseNumbers()
{
    // val() takes the number a text begins with. The table holds case numbers, texts without a
    // number, a leading blank and a blank between digits.
    Office &o = shared();
    Database &d = *o.d;
    for (const char *n : {"10/2019", "2/2019", "abc", "2/2018", "ABD", " 3", "12 34/2019", "1/2020", "-1/2020"})
        d.execute(Query("INSERT INTO ugyek (ugyszam) VALUES (?)", {QString::fromUtf8(n)}));
    // The values in this order are -1, 0, 0, 1, 2, 2, 3, 10 and 1234: a text without a number
    // counts as 0, and the blank in "12 34" is passed over. Equal values are ordered by the text,
    // so "abc" precedes "ABD" and 2018 precedes 2019.
    QCOMPARE(firstColumn(d, "SELECT ugyszam FROM ugyek ORDER BY val(ugyszam), ugyszam"),
             QStringList({"-1/2020", "abc", "ABD", "1/2020", "2/2018", "2/2019", " 3", "10/2019", "12 34/2019"}));
    QCOMPARE(firstColumn(d, "SELECT val(ugyszam) FROM ugyek WHERE ugyszam = 'ABC'"), QStringList{"0"});
    // A Null stays a Null and does not become 0, so it can be told from a text without a number.
    QVERIFY(d.select(Query("SELECT val(NULL)")).rows.first().first().isNull());
}

// The statements differ in table prefixes, blanks and the final semicolon, and still the same
// index has to serve both.
void TestDatabase::valIndexServesTheCaseList_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("cases alone") << "SELECT ugyszam FROM ugyek ORDER BY val(ugyszam), ugyszam";
    QTest::newRow("case list with clients")
        << "SELECT ugyszam, unev1 FROM ugyek INNER JOIN ugyfelek ON ugyek.ugyfelkod = ugyfelek.ukod  "
           "ORDER BY  val(ugyek.ugyszam), ugyek.ugyszam;";
}

void TestDatabase::valIndexServesTheCaseList()
{
    QFETCH(QString, sql);
    Office &o = shared();
    Database &d = *o.d;
    // SQLite allows a function in an index only when it is registered as deterministic, so this
    // line tests that as well.
    d.execute(Query("CREATE INDEX ugyek_valszam ON ugyek (val(ugyszam), ugyszam)"));
    d.execute(Query("INSERT INTO ugyfelek (unev1) VALUES ('Kiss')"));
    const qint64 client = d.lastInsertId();
    for (const char *n : {"10/2019", "2/2019", "abc"})
        d.execute(Query("INSERT INTO ugyek (ugyszam, ugyfelkod) VALUES (?, ?)", {QString::fromUtf8(n), client}));

    // The last column of the plan's rows is the description; it names the index a step uses.
    QStringList plan;
    for (const QVariantList &row : d.select(Query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql)).rows)
        plan << row.last().toString();
    const QString text = plan.join(QLatin1Char('\n'));
    QVERIFY2(text.contains(QLatin1String("ugyek_valszam")), qPrintable(text));
    // This text would mean that SQLite sorts the rows itself. With the index they come in order
    // already.
    QVERIFY2(!text.contains(QLatin1String("TEMP B-TREE")), qPrintable(text));
    QCOMPARE(firstColumn(d, sql), QStringList({"abc", "2/2019", "10/2019"}));

    // Another connection writes the indexed table: val() must be there too.
    auto other = o.openAgain();
    // The insert has to compute val() for the index entry. A connection without the function could
    // not write to the table at all.
    other->execute(Query("INSERT INTO ugyek (ugyszam, ugyfelkod) VALUES ('3/2019', ?)", {client}));
    QCOMPARE(firstColumn(d, sql), QStringList({"abc", "2/2019", "3/2019", "10/2019"}));
    // Counts only messages other than "ok": entries that the second connection had computed
    // differently would turn up here.
    QCOMPARE(count(d, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check <> 'ok'"), 0);
}

// ---------------------------------------------------------------- sizes and kinds

void TestDatabase::textSizes_data()
{
    // Each pair of rows stands on both sides of a limit: a text of exactly the size, and one with
    // a character more.
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("fits");
    QTest::newRow("exactly n") << "ugyszam" << 10 << "1234567890" << true;
    QTest::newRow("one over") << "ugyszam" << 10 << "12345678901" << false;
    // Ten characters, but 20 bytes in UTF-8: the size must count characters. Counted in bytes,
    // this would be refused.
    QTest::newRow("Hungarian letters one each") << "ugyszam" << 10 << "őűáéíóöüŐŰ" << true;
    QTest::newRow("Hungarian letters one over") << "ugyszam" << 10 << "őűáéíóöüŐŰÁ" << false;
    QTest::newRow("empty text") << "ugyszam" << 10 << "" << true;
    QTest::newRow("remark of 250") << "megjegyzes" << 250 << QString(250, u'é') << true;
    QTest::newRow("remark of 251") << "megjegyzes" << 250 << QString(251, u'é') << false;
    // This column does not exist in makeTables; the test adds it, so a column added later is
    // measured like the others.
    QTest::newRow("added column exactly n") << "zaras" << 15 << "2020.01.01 ábcd" << true;
    QTest::newRow("added column one over") << "zaras" << 15 << "2020.01.01 ábcde" << false;
}

void TestDatabase::textSizes()
{
    QFETCH(QString, column);
    QFETCH(int, size);
    QFETCH(QString, value);
    QFETCH(bool, fits);
    Office &o = shared();
    Database &d = *o.d;
    d.addColumn(QStringLiteral("ugyek"), ColumnDef::text(QStringLiteral("zaras"), 15));
    const QString col = db::quoteIdentifier(column);
    // The limit has to hold on both ways in, changing a row and adding one. For "ugyszam" the
    // insert names a single column, because the value tested is the key itself.
    const QList<Query> statements{
        Query(QStringLiteral("UPDATE ugyek SET %1 = ? WHERE ugyszam = '1'").arg(col), {value}),
        column == QLatin1String("ugyszam")
            ? Query(QStringLiteral("INSERT INTO ugyek (ugyszam) VALUES (?)"), {value})
            : Query(QStringLiteral("INSERT INTO ugyek (ugyszam, %1) VALUES ('2', ?)").arg(col), {value}),
    };
    for (const Query &q : statements) {
        // Both statements start from the same single row with the key '1', so the first cannot
        // influence the second.
        d.execute(Query("DELETE FROM ugyek"));
        d.execute(Query("INSERT INTO ugyek (ugyszam) VALUES ('1')"));
        const auto e = failure([&] { d.execute(q); });
        if (fits) {
            QVERIFY2(!e, e ? qPrintable(e->text()) : "");
        } else {
            QVERIFY(e);
            QCOMPARE(e->code(), ErrorCode::ValueTooLong);
            // The message must give the column and its size, so that the user knows what to
            // shorten and to what length.
            QVERIFY2(e->text().contains(column) && e->text().contains(QString::number(size)), qPrintable(e->text()));
        }
        // Shows what is really in the file: an accepted text in one row, whole, and a refused one
        // nowhere, not even cut to size.
        QCOMPARE(count(d, QStringLiteral("SELECT count(*) FROM ugyek WHERE %1 = ?").arg(col), {value}), fits ? 1 : 0);
    }
}

// A refused text is tried both while a new row is being added and while an existing one is being
// edited.
void TestDatabase::refusedUpdateKeepsTheEdit_data()
{
    QTest::addColumn<bool>("adding");
    QTest::newRow("add new") << true;
    QTest::newRow("edit") << false;
}

void TestDatabase::refusedUpdateKeepsTheEdit()
{
    QFETCH(bool, adding);
    Office &o = shared();
    Database &d = *o.d;
    d.execute(Query("INSERT INTO ugyek (ugyszam, megjegyzes) VALUES ('1/2020', 'régi')"));
    db::Recordset rs = d.openTable(QStringLiteral("ugyek"));
    if (adding) {
        // The key is set before the text that is too long. It is not set again later, so it must
        // survive the refused update.
        rs.addNew();
        rs.setValue(QStringLiteral("ugyszam"), QStringLiteral("2/2020"));
    } else {
        rs.edit();
    }
    // One character more than the column takes. setValue accepts it; the refusal comes only with
    // update().
    rs.setValue(QStringLiteral("megjegyzes"), QString(251, u'ő'));
    const auto e = failure([&] { rs.update(); });
    QVERIFY(e);
    QCOMPARE(e->code(), ErrorCode::ValueTooLong);
    QVERIFY2(e->text().contains(QLatin1String("megjegyzes")) && e->text().contains(QLatin1String("250")),
             qPrintable(e->text()));
    // The edit is still open, and the file still holds just the old row.
    QVERIFY(rs.editing());
    QCOMPARE(firstColumn(d, "SELECT megjegyzes FROM ugyek ORDER BY ugyszam"), QStringList{"régi"});

    // The caller shortens the text and tries again; the other values are still there.
    rs.setValue(QStringLiteral("megjegyzes"), QString(250, u'ő'));
    rs.update();
    QVERIFY(!rs.editing());
    const QString expected = adding ? QStringLiteral("2/2020") : QStringLiteral("1/2020");
    // Searched with the capital letter though the small one was stored, so this also shows that
    // long texts compare without regard to case.
    QCOMPARE(firstColumn(d, "SELECT ugyszam FROM ugyek WHERE megjegyzes = ?", {QString(250, u'Ő')}),
             QStringList{expected});
    QCOMPARE(count(d, "SELECT count(*) FROM ugyek"), adding ? 2 : 1);
}

void TestDatabase::autoNumberReadBack()
{
    Office &o = shared();
    Database &d = *o.d;
    d.execute(Query("INSERT INTO ugyfelek (unev1) VALUES (?)", {"Első"}));
    // The number comes from the last insert on this connection.
    const qint64 first = d.lastInsertId();
    QVERIFY(first > 0);
    QCOMPARE(firstColumn(d, "SELECT ukod FROM ugyfelek WHERE unev1 = ?", {"első"}), QStringList{QString::number(first)});

    db::Recordset rs = d.openTable(QStringLiteral("Ugyfelek"));
    rs.addNew();
    rs.setValue(QStringLiteral("unev1"), QStringLiteral("Második"));
    rs.update();
    // The recordset inserts through the same connection, so the number of its new row is read in
    // the same way.
    const qint64 second = d.lastInsertId();
    QVERIFY(second > first);
    QCOMPARE(firstColumn(d, "SELECT ukod FROM ugyfelek WHERE unev1 = 'Második'"), QStringList{QString::number(second)});
    // The rows are read again, so that the new one is among them before it is looked for by its
    // number.
    rs.requery();
    QVERIFY(rs.findFirst(QStringLiteral("ukod"), second));
    QCOMPARE(rs.value(QStringLiteral("unev1")).toString(), QStringLiteral("Második"));

    // A number once given is not given again, also after its row is deleted.
    d.execute(Query("DELETE FROM ugyfelek WHERE ukod = ?", {second}));
    // Without further measures SQLite gives a new row the highest number in use plus one, which
    // would be the deleted one's again. A number that older papers may mention must not pass to
    // another client.
    d.execute(Query("INSERT INTO ugyfelek (unev1) VALUES ('Harmadik')"));
    QVERIFY(d.lastInsertId() > second);
}

void TestDatabase::yesNoRoundTrip_data()
{
    QTest::addColumn<bool>("value");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestDatabase::yesNoRoundTrip()
{
    QFETCH(bool, value);
    Office &o = shared();
    Database &d = *o.d;
    // One value goes in as a parameter and the next through a recordset; both must be stored
    // alike.
    d.execute(Query("INSERT INTO ugyfelek (unev1, ucegprivat) VALUES ('bound', ?)", {value}));
    db::Recordset rs = d.openTable(QStringLiteral("ugyfelek"));
    rs.addNew();
    rs.setValue(QStringLiteral("unev1"), QStringLiteral("recordset"));
    rs.setValue(QStringLiteral("ucegprivat"), value);
    rs.update();

    // Both rows are found by the value and neither by its opposite, so neither way in stores a
    // third form.
    QCOMPARE(count(d, "SELECT count(*) FROM ugyfelek WHERE ucegprivat = ?", {value}), 2);
    QCOMPARE(count(d, "SELECT count(*) FROM ugyfelek WHERE ucegprivat = ?", {!value}), 0);
    rs.requery();
    // The value read back must be there and convert to the same truth value; a Null would also
    // pass as "no" without the check for it.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        const QVariant v = rs.value(QStringLiteral("ucegprivat"));
        QVERIFY(!v.isNull());
        QCOMPARE(v.toBool(), value);
    }
}

void TestDatabase::memoHoldsLongText()
{
    Office &o = shared();
    Database &d = *o.d;
    QString text;
    const QString piece = QStringLiteral("Feljegyzés ŐŰ őű\n");
    // The piece has 17 characters, so the loop ends at 5883 pieces, or 100011 characters, and the
    // cut below brings it to exactly 100000.
    while (text.size() < 100000)
        text += piece;
    text.truncate(100000);
    d.execute(Query("INSERT INTO ugyek (ugyszam, feljegyzes) VALUES ('1', ?)", {text}));
    db::Recordset rs = d.openTable(QStringLiteral("ugyek"));
    // The recordset stands on the only row. Its text is written back with one character more, so
    // both an insert and an edit carry the long text.
    rs.edit();
    rs.setValue(QStringLiteral("feljegyzes"), text + QStringLiteral("!"));
    rs.update();

    // SQLite's length counts characters, so accented letters add one each and the result is
    // 100001.
    QCOMPARE(count(d, "SELECT length(feljegyzes) FROM ugyek"), 100001);
    rs.requery();
    QCOMPARE(rs.value(QStringLiteral("feljegyzes")).toString(), text + QStringLiteral("!"));
}

void TestDatabase::nullAndEmptyKeptApart()
{
    Office &o = shared();
    Database &d = *o.d;
    // A QString that is empty but not null, which must be stored as an empty text. The null
    // QString two lines below must be stored as Null, although the two compare equal in Qt.
    d.execute(Query("INSERT INTO ugyfelek (unev1, unev2) VALUES ('empty', ?)", {QString(QLatin1String(""))}));
    d.execute(Query("INSERT INTO ugyfelek (unev1, unev2) VALUES ('null', ?)", {QVariant()}));
    d.execute(Query("INSERT INTO ugyfelek (unev1, unev2) VALUES ('null string', ?)", {QString()}));
    d.execute(Query("INSERT INTO ugyfelek (unev1) VALUES ('left out')"));
    db::Recordset rs = d.openTable(QStringLiteral("ugyfelek"));
    rs.addNew();
    rs.setValue(QStringLiteral("unev1"), QStringLiteral("empty by recordset"));
    rs.setValue(QStringLiteral("unev2"), QString(QLatin1String("")));
    rs.update();

    // Three ways to a Null: a null value, a null string and a column that was left out. Neither
    // empty text may be among them.
    QCOMPARE(firstColumn(d, "SELECT unev1 FROM ugyfelek WHERE unev2 IS NULL ORDER BY ukod"),
             QStringList({"null", "null string", "left out"}));
    QCOMPARE(firstColumn(d, "SELECT unev1 FROM ugyfelek WHERE unev2 = '' ORDER BY ukod"),
             QStringList({"empty", "empty by recordset"}));

    rs.requery();
    QVERIFY(rs.findFirst(QStringLiteral("unev1"), QStringLiteral("empty")));
    // Compared as strings a Null and an empty text look alike, so isNull() is asked first.
    QVERIFY(!rs.value(QStringLiteral("unev2")).isNull());
    QCOMPARE(rs.value(QStringLiteral("unev2")).toString(), QString());
    QVERIFY(rs.findFirst(QStringLiteral("unev1"), QStringLiteral("null")));
    QVERIFY(rs.value(QStringLiteral("unev2")).isNull());
    // A Null is not found by looking for the empty text.
    QVERIFY(rs.findFirst(QStringLiteral("unev2"), QString(QLatin1String(""))));
    QCOMPARE(rs.value(QStringLiteral("unev1")).toString(), QStringLiteral("empty"));
}

// Characters beyond the 16-bit range take two units in a QString. The rows hold a whole pair,
// single halves and halves in the wrong order.
void TestDatabase::halfOfACharacterIsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // its UTF-8 bytes in hex; empty when refused
    // The two halves of one character; only in the order high, low do they form it, and it is then
    // four bytes in UTF-8.
    const QString high(QChar(0xD83D)), low(QChar(0xDC69));
    QTest::newRow("a whole pair") << high + low << "F09F91A9";
    QTest::newRow("letters and a pair") << QStringLiteral("Ő\U0001F469") << "C590F09F91A9";
    QTest::newRow("first half at the end") << QStringLiteral("123456789") + high << "";
    QTest::newRow("second half alone") << low + QStringLiteral("abc") << "";
    QTest::newRow("halves the wrong way round") << low + high << "";
    // The half stands after a proper pair, so a check that stops at the first pair it finds would
    // miss it.
    QTest::newRow("a pair and a half") << high + low + high << "";
}

// Half of a surrogate pair would reach the file as bytes that are not UTF-8: refused
// before anything is written, in a write, in a lookup and through a recordset alike.
void TestDatabase::halfOfACharacterIsRefused()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    Database &d = *shared().d;
    // The three ways are all tried before the results are looked at, since each row expects either
    // three refusals or none.
    const auto e = failure([&] { d.execute(Query("INSERT INTO ugyfelek (unev1) VALUES (?)", {text})); });
    const auto lookup = failure([&] { d.select(Query("SELECT count(*) FROM ugyfelek WHERE unev1 = ?", {text})); });
    db::Recordset rs = d.openTable(QStringLiteral("ugyfelek"));
    rs.addNew();
    rs.setValue(QStringLiteral("unev1"), text);
    const auto viaRecordset = failure([&] { rs.update(); });
    // An empty expectation stands for a refusal. The lookup is refused as well, instead of quietly
    // finding nothing.
    if (stored.isEmpty()) {
        for (const auto &refusal : {e, lookup, viaRecordset}) {
            QVERIFY(refusal);
            QCOMPARE(refusal->code(), ErrorCode::InvalidText);
            QVERIFY2(refusal->text().contains(QLatin1String("half of a character")), qPrintable(refusal->text()));
        }
        QCOMPARE(count(d, "SELECT count(*) FROM ugyfelek"), 0);
        return;
    }
    QVERIFY2(!e && !lookup && !viaRecordset, e ? qPrintable(e->text()) : "");
    // DISTINCT leaves one line only if the insert and the recordset stored the same bytes. The
    // count below then confirms that there are two rows.
    QCOMPARE(firstColumn(d, "SELECT DISTINCT hex(unev1) FROM ugyfelek"), QStringList{stored});
    QCOMPARE(count(d, "SELECT count(*) FROM ugyfelek WHERE unev1 = ?", {text}), 2);
}

// ---------------------------------------------------------------- dialect

void TestDatabase::translate_data()
{
    // SQLite knows neither SELECT ... INTO nor a table name before the target of a SET. The
    // translation rewrites these two, drops the final semicolon and leaves the rest of the text as
    // it stands.
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("make-table") << "SELECT 1 AS xx INTO alszamok FROM parameterek;"
                                << "CREATE TABLE alszamok AS SELECT 1 AS xx FROM parameterek";
    // Keywords are recognised in any letter case. Only the rewritten beginning is in capitals;
    // "from" and "where" stay as they were written.
    QTest::newRow("make-table, bracketed name, lower case")
        << "select a, b into [uj tabla] from t where x = 1"
        << "CREATE TABLE [uj tabla] AS SELECT a, b from t where x = 1";
    QTest::newRow("plain select") << "SELECT * FROM ugyek ORDER BY val(ugyszam), ugyszam;"
                                  << "SELECT * FROM ugyek ORDER BY val(ugyszam), ugyszam";
    // The words stand inside quotes, so this is an ordinary query and must not become a CREATE
    // TABLE.
    QTest::newRow("select with INTO in a literal")
        << "SELECT unev1 FROM ugyfelek WHERE unev1 = 'go INTO x FROM y'"
        << "SELECT unev1 FROM ugyfelek WHERE unev1 = 'go INTO x FROM y'";
    QTest::newRow("insert from parameterek")
        << "INSERT INTO Uzenetek ( uzenkod, uzen1 ) SELECT 'hibasadat' AS a1, 'Hibás adat / adatformátum!' AS a2 FROM "
           "parameterek;"
        << "INSERT INTO Uzenetek ( uzenkod, uzen1 ) SELECT 'hibasadat' AS a1, 'Hibás adat / adatformátum!' AS a2 FROM "
           "parameterek";
    // Only the target loses its table name. In values and conditions, as in the next rows, SQLite
    // accepts the qualified form, and it stays.
    QTest::newRow("update target") << "UPDATE ugyek SET ugyek.kezdete = [kezdet];"
                                   << "UPDATE ugyek SET kezdete = [kezdet]";
    QTest::newRow("bracketed target, qualified where")
        << "UPDATE felirat SET felirat.[1sz27] = 'Megbízás vége:' WHERE (((felirat.felirkod)='ugyek'));"
        << "UPDATE felirat SET [1sz27] = 'Megbízás vége:' WHERE (((felirat.felirkod)='ugyek'))";
    QTest::newRow("literal holding SET a.b =")
        << "UPDATE felirat SET felirat.[1sz27] = 'SET a.b = 1, c.d = 2' WHERE felirat.felirkod = 'x'"
        << "UPDATE felirat SET [1sz27] = 'SET a.b = 1, c.d = 2' WHERE felirat.felirkod = 'x'";
    // Two quotes in a row are one quote inside the literal and do not end it. Otherwise ", t.b =
    // 1" would be taken for a further target.
    QTest::newRow("doubled quote in a literal") << "UPDATE t SET t.a = 'it''s, t.b = 1', t.c = t.d"
                                                << "UPDATE t SET a = 'it''s, t.b = 1', c = t.d";
    QTest::newRow("several targets, qualified values")
        << "UPDATE ugyek SET ugyek.kezdet = ugyek.kezdete, ugyek.zaras = ' ' WHERE ugyek.ugyszam = '1'"
        << "UPDATE ugyek SET kezdet = ugyek.kezdete, zaras = ' ' WHERE ugyek.ugyszam = '1'";
    // The commas between the parentheses separate arguments. Only the one after the closing
    // parenthesis begins the next target.
    QTest::newRow("comma inside a call") << "UPDATE t SET t.a = substr(t.b, 1, 2), t.c = 1"
                                         << "UPDATE t SET a = substr(t.b, 1, 2), c = 1";
    // A keyword counts only as a whole word; "nowhere" ends in one but must not end the list of
    // targets.
    QTest::newRow("WHERE inside a word") << "UPDATE t SET t.a = nowhere WHERE t.b = 1"
                                         << "UPDATE t SET a = nowhere WHERE t.b = 1";
    QTest::newRow("unqualified target") << "UPDATE t SET a = 1 WHERE t.b = 2" << "UPDATE t SET a = 1 WHERE t.b = 2";
    QTest::newRow("lower-case keywords") << "update ugyek set ugyek.kezdete = [kezdet]"
                                         << "update ugyek set kezdete = [kezdet]";
    // The semicolon inside the literal is data and stays; here there is no final one to drop.
    QTest::newRow("semicolon in a literal") << "INSERT INTO t (a) VALUES ('x;');" << "INSERT INTO t (a) VALUES ('x;')";
}

void TestDatabase::translate()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(Database::translate(in), out);
}

void TestDatabase::rowsFromParameterek_data()
{
    QTest::addColumn<int>("settingsRows");
    QTest::newRow("no settings row") << 0;
    QTest::newRow("one settings row") << 1;
    QTest::newRow("two settings rows") << 2;
}

// The statements that take fixed values "FROM parameterek" make one row per settings row.
void TestDatabase::rowsFromParameterek()
{
    // Runs the two forms of such statements, make-table and insert, with zero, one and two
    // settings rows.
    QFETCH(int, settingsRows);
    Office &o = shared();
    Database &d = *o.d;
    // makeTables has put in one row; it goes, so that the number of rows is the one asked for.
    d.execute(Query("DELETE FROM parameterek"));
    for (int i = 0; i < settingsRows; ++i)
        d.execute(Query("INSERT INTO parameterek (alapnyelv) VALUES (1)"));

    d.execute(Query("SELECT 1 AS xx INTO alszamok FROM parameterek;"));
    // With no settings row the table is made all the same, empty but with its column, and the
    // upgrade can go on to add columns to it.
    QVERIFY(d.hasTable(QStringLiteral("ALSZAMOK")));
    QCOMPARE(d.columns(QStringLiteral("alszamok")).size(), 1);
    QCOMPARE(d.columns(QStringLiteral("alszamok")).first().name, QStringLiteral("xx"));
    QCOMPARE(count(d, "SELECT count(*) FROM alszamok WHERE xx = 1"), settingsRows);
    // A table made from a query carries no definitions of the usual form, yet adding a column must
    // work and put it last.
    d.addColumn(QStringLiteral("alszamok"), ColumnDef::text(QStringLiteral("fougyszam"), 10));
    QCOMPARE(d.columns(QStringLiteral("alszamok")).last().name, QStringLiteral("fougyszam"));

    d.execute(Query("INSERT INTO Ugyfelek ( unev1, unev2 ) SELECT 'hibasadat' AS a1, 'Hibás adat / adatformátum!' AS a2 "
                    "FROM parameterek;"));
    // Each row must have a number of its own, so distinct numbers are counted: two settings rows
    // give two clients with the same name.
    QCOMPARE(count(d, "SELECT count(DISTINCT ukod) FROM ugyfelek WHERE unev1 = 'HIBASADAT'"), settingsRows);
}

// The caption defaults of the upgrade, as the upgrade writes them.
void TestDatabase::upgradeStatementsRun()
{
    Office &o = shared();
    Database &d = *o.d;
    // The first key is stored with a capital and asked for without it; the second row is there to
    // show that the others are left alone.
    d.execute(Query("INSERT INTO felirat (felirkod, [1sz27]) VALUES ('Ugyek', ' ')"));
    d.execute(Query("INSERT INTO felirat (felirkod, [1sz27]) VALUES ('users', 'marad')"));
    QCOMPARE(d.execute(Query(
                 "UPDATE felirat SET felirat.[1sz27] = 'Megbízás vége:' WHERE (((felirat.felirkod)='ugyek'));")),
             1);
    // The literal contains what looks like an assignment. It must arrive in the table unchanged,
    // as the check below shows.
    QCOMPARE(d.execute(Query("UPDATE felirat SET felirat.[1sz28] = 'SET a.b = x' WHERE (((felirat.felirkod)='UGYEK'));")),
             1);
    QCOMPARE(firstColumn(d, "SELECT [1sz27] || '|' || [1sz28] FROM felirat WHERE felirkod = 'ugyek'"),
             QStringList{"Megbízás vége:|SET a.b = x"});
    QCOMPARE(firstColumn(d, "SELECT [1sz27] FROM felirat WHERE felirkod = 'users'"), QStringList{"marad"});
    // No such key: that is no error, only 0 changed rows.
    QCOMPARE(d.execute(Query("UPDATE felirat SET felirat.[1sz27] = 'x' WHERE (((felirat.felirkod)='nincs'));")), 0);

    // The message row; a second run is refused by the key index, also for a key in other letter case.
    const Query message("INSERT INTO Uzenetek ( uzenkod, uzen1 ) SELECT 'Hibasadat' AS a1, 'Hibás adat / adatformátum!' AS "
                        "a2 FROM parameterek;");
    d.execute(message);
    QCOMPARE(firstColumn(d, "SELECT uzen1 FROM uzenetek WHERE uzenkod = 'hibasadat'"), QStringList{"Hibás adat / adatformátum!"});
    // The same statement with only the key's letter case changed, so any refusal must come from
    // the comparison in the unique index.
    QString again = message.sql;
    again.replace(QLatin1String("'Hibasadat'"), QLatin1String("'hibasadat'"));
    const auto e = failure([&] { d.execute(Query(again)); });
    QVERIFY(e);
    QCOMPARE(e->code(), ErrorCode::DuplicateKey);
}

// ---------------------------------------------------------------- recordsets

void TestDatabase::emptyRecordset_data()
{
    // The same walk over nothing, once on a table and once on a query; only the attempt to edit
    // ends differently.
    QTest::addColumn<bool>("table");
    QTest::newRow("table") << true;
    QTest::newRow("query") << false;
}

void TestDatabase::emptyRecordset()
{
    QFETCH(bool, table);
    Office &o = shared();
    db::Recordset rs = table ? o.d->openTable(QStringLiteral("ugyek"))
                             : o.d->openRecordset(Query("SELECT * FROM ugyek WHERE ugyszam = ?", {"x"}));
    // Without rows the position is before the first and after the last at once, which is how
    // callers recognise an empty result.
    QVERIFY(rs.bof());
    QVERIFY(rs.eof());
    QVERIFY(!rs.hasCurrent());
    QCOMPARE(rs.recordCount(), 0);
    // The columns are known even though no row was read.
    QCOMPARE(rs.fieldNames().first(), QStringLiteral("ugyszam"));
    auto e = failure([&] { rs.value(QStringLiteral("ugyszam")); });
    QVERIFY(e);
    QCOMPARE(e->code(), ErrorCode::NoCurrentRecord);
    // Moving in an empty recordset is allowed and changes nothing; only reading a value or editing
    // needs a current record.
    rs.moveLast();
    QVERIFY(rs.bof() && rs.eof());
    QCOMPARE(rs.recordCount(), 0);
    rs.moveFirst();
    QVERIFY(rs.bof() && rs.eof());
    QVERIFY(!rs.findFirst(QStringLiteral("ugyszam"), QStringLiteral("x")));
    QVERIFY(rs.noMatch());
    e = failure([&] { rs.edit(); });
    QVERIFY(e);
    // A table can be written to, so what it lacks is a record. A query has no table to write to
    // until setUpdateTarget is called, and that is reported first.
    QCOMPARE(e->code(), table ? ErrorCode::NoCurrentRecord : ErrorCode::General);
}

void TestDatabase::moves()
{
    Office &o = shared();
    insertCases(*o.d, 3);
    // Ordered by the number in the case number. A freshly opened recordset stands on the first
    // row.
    db::Recordset rs = o.d->openRecordset(Query("SELECT ugyszam FROM ugyek ORDER BY val(ugyszam)"));
    QVERIFY(!rs.bof() && !rs.eof());
    QCOMPARE(rs.value(0).toString(), QStringLiteral("0/2020"));
    QCOMPARE(rs.absolutePosition(), 0);
    rs.moveNext();
    QCOMPARE(rs.value(0).toString(), QStringLiteral("1/2020"));
    rs.moveLast();
    QCOMPARE(rs.value(0).toString(), QStringLiteral("2/2020"));
    QCOMPARE(rs.recordCount(), 3);
    // One step beyond the last row: eof is true, there is no position, and a step back leads to
    // the last row again.
    rs.moveNext();
    QVERIFY(rs.eof() && !rs.bof());
    QCOMPARE(rs.absolutePosition(), -1);
    rs.movePrevious();
    QCOMPARE(rs.value(0).toString(), QStringLiteral("2/2020"));
    rs.moveFirst();
    // The same at the other end: before the first row there is no current record, and moveNext
    // returns to the first.
    rs.movePrevious();
    QVERIFY(rs.bof() && !rs.eof());
    QVERIFY(!rs.hasCurrent());
    rs.moveNext();
    QCOMPARE(rs.value(0).toString(), QStringLiteral("0/2020"));
    // Positions count from 0, so with three rows 2 is the last and 3 is refused.
    QVERIFY(rs.moveTo(2));
    QCOMPARE(rs.value(0).toString(), QStringLiteral("2/2020"));
    QVERIFY(!rs.moveTo(3));
}

// An empty statement stands for opening the table itself. The other rows are orders a reader in
// portions can easily get wrong.
void TestDatabase::paging_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("orderColumn");
    QTest::newRow("table") << QString() << "ugyfelkod";
    QTest::newRow("query in reverse") << "SELECT ugyszam, ugyfelkod FROM ugyek ORDER BY ugyfelkod DESC" << "ugyfelkod";
    // "kezdet" has three different values for 1000 rows. If each portion were a query of its own,
    // rows with equal values could come twice or be left out.
    QTest::newRow("query with tied order") << "SELECT ugyszam, ugyfelkod, kezdet FROM ugyek ORDER BY kezdet" << "kezdet";
    // The statement has a LIMIT already, so portions cannot be had by adding another one to its
    // end.
    QTest::newRow("query with its own limit")
        << "SELECT ugyszam, ugyfelkod FROM ugyek ORDER BY ugyfelkod LIMIT 1000" << "ugyfelkod";
}

// More rows than one read brings: every row once, in the query's order, wherever the walk goes.
void TestDatabase::paging()
{
    QFETCH(QString, sql);
    QFETCH(QString, orderColumn);
    constexpr int n = 1000;
    Office &o = shared();
    Database &d = *o.d;
    insertCases(d, n);
    // The same rows in one go, without a recordset, are the measure for all positions below. They
    // also fix the order among equal values.
    const auto all = d.select(Query(sql.isEmpty() ? QStringLiteral("SELECT * FROM ugyek ORDER BY rowid") : sql));
    QCOMPARE(all.rows.size(), n);
    const int at = static_cast<int>(all.fields.indexOf(orderColumn));
    auto expected = [&](int i) { return all.rows[i].value(at); };
    db::Recordset rs = sql.isEmpty() ? d.openTable(QStringLiteral("ugyek")) : d.openRecordset(Query(sql));
    // Before the end has been reached the count covers only the rows met so far, so no more than
    // "at least one" can be asked.
    QVERIFY(rs.recordCount() >= 1);

    // The client number differs in each row, so the set shows a row that comes twice even where
    // the order column has equal values. With n different numbers after n steps none is missing.
    QSet<int> seen;
    int i = 0;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext(), ++i) {
        QCOMPARE(rs.absolutePosition(), i);
        // The count must always include the current row, even if it is still growing.
        QVERIFY(rs.recordCount() > i);
        QCOMPARE(rs.value(orderColumn), expected(i));
        const int k = rs.value(QStringLiteral("ugyfelkod")).toInt();
        QVERIFY2(!seen.contains(k), qPrintable(QStringLiteral("row %1 seen twice").arg(k)));
        seen.insert(k);
    }
    QCOMPARE(i, n);
    QCOMPARE(rs.recordCount(), n);

    // Starts again, so moveLast has to find the end by itself and is not helped by the walk just
    // made.
    rs.requery();
    rs.moveLast();
    QCOMPARE(rs.recordCount(), n);
    QCOMPARE(rs.absolutePosition(), n - 1);
    // From 999 down to 700, so the walk backwards also crosses a border between two reads.
    for (int back = n - 1; back >= n - 300; --back, rs.movePrevious())
        QCOMPARE(rs.value(orderColumn), expected(back));
    // Positions on both sides of 256 and 512, where one read ends and the next begins, then jumps
    // backwards over more than one read.
    for (int p : {0, 255, 256, 257, 511, 512, 999, 500, 3}) {
        QVERIFY(rs.moveTo(p));
        QCOMPARE(rs.absolutePosition(), p);
        QCOMPARE(rs.value(orderColumn), expected(p));
    }
    // Positions end at n - 1. A jump beyond them fails and leaves the recordset at its end.
    QVERIFY(!rs.moveTo(n));
    QVERIFY(rs.eof());
}

void TestDatabase::findFirstAndNext()
{
    Office &o = shared();
    Database &d = *o.d;
    // The clients get the numbers 1 to 6 in this order; 2, 4 and 6 are the same name in different
    // letter case, and 3 is another name, without the accent.
    for (const char *n : {"Nagy", "Kovács", "Kovacs", "kovács", "Szabó", "KOVÁCS"})
        d.execute(Query("INSERT INTO ugyfelek (unev1) VALUES (?)", {QString::fromUtf8(n)}));
    db::Recordset rs = d.openRecordset(Query("SELECT * FROM ugyfelek ORDER BY ukod"));
    QVERIFY(rs.findFirst(QStringLiteral("UNEV1"), QStringLiteral("kovács")));
    QCOMPARE(rs.value(QStringLiteral("unev1")).toString(), QStringLiteral("Kovács"));
    QVERIFY(!rs.noMatch());
    // The search goes on after the current row, so it finds 4 and then 6, passing over "Kovacs"
    // and "Szabó", and fails at the end.
    QVERIFY(rs.findNext(QStringLiteral("unev1"), QStringLiteral("kovács")));
    QCOMPARE(rs.value(QStringLiteral("unev1")).toString(), QStringLiteral("kovács"));
    QVERIFY(rs.findNext(QStringLiteral("unev1"), QStringLiteral("kovács")));
    QCOMPARE(rs.value(QStringLiteral("unev1")).toString(), QStringLiteral("KOVÁCS"));
    QVERIFY(!rs.findNext(QStringLiteral("unev1"), QStringLiteral("kovács")));
    QVERIFY(rs.noMatch());

    // Also works with a number; client 5 comes before the present position, which shows that
    // findFirst starts from the top.
    QVERIFY(rs.findFirst(QStringLiteral("ukod"), 5));
    QCOMPARE(rs.value(QStringLiteral("unev1")).toString(), QStringLiteral("Szabó"));
    // Without the accent only client 3 matches, not the "Kovács" before it.
    QVERIFY(rs.findFirst(QStringLiteral("unev1"), QStringLiteral("kovacs")));
    QCOMPARE(rs.value(QStringLiteral("ukod")).toInt(), 3);
    QVERIFY(!rs.findFirst(QStringLiteral("unev1"), QStringLiteral("Kiss")));
    QVERIFY(rs.noMatch());
    // A column that does not exist is an error, not merely a search without result.
    const auto e = failure([&] { rs.findFirst(QStringLiteral("nincs"), 1); });
    QVERIFY(e);
    QCOMPARE(e->code(), ErrorCode::NoSuchItem);
}

void TestDatabase::seekOnNamedIndex()
{
    Office &o = shared();
    Database &d = *o.d;
    // Neither in alphabetical order nor in one letter case, so the order seen below must come from
    // the index.
    for (const char *k : {"users", "alap", "Keres", "ugyek", "Zarolt", "csere", "cukor"})
        d.execute(Query("INSERT INTO felirat (felirkod) VALUES (?)", {QString::fromUtf8(k)}));
    db::Recordset rs = d.openTable(QStringLiteral("Felirat"));
    rs.setIndex(QStringLiteral("primarykey"));
    QVERIFY(rs.seek({QStringLiteral("KERES")}));
    QVERIFY(!rs.noMatch());
    QCOMPARE(rs.value(QStringLiteral("felirkod")).toString(), QStringLiteral("Keres"));
    QStringList after;
    // After a seek the walk follows the chosen index and not the order of insertion. "Zarolt"
    // comes last because of its letter, whatever its case.
    for (rs.moveNext(); !rs.eof(); rs.moveNext())
        after << rs.value(QStringLiteral("felirkod")).toString();
    QCOMPARE(after, QStringList({"ugyek", "users", "Zarolt"}));

    // In the index "csere" follows "cukor", since "cs" comes after c: the order of the walk is the
    // Hungarian one.
    QVERIFY(rs.seek({QStringLiteral("cukor")}));
    rs.moveNext();
    QCOMPARE(rs.value(QStringLiteral("felirkod")).toString(), QStringLiteral("csere"));

    // The beginning of "Keres" is not enough: a seek wants the whole key. After a miss there is no
    // current record, so an old row cannot be read by mistake.
    QVERIFY(!rs.seek({QStringLiteral("kere")}));
    QVERIFY(rs.noMatch());
    QVERIFY(!rs.hasCurrent());
    QVERIFY(!rs.seek({QStringLiteral("zz")}));
    QVERIFY(rs.noMatch());
    // A seek after failed ones works again. "alap" is the first in the index, hence position 0.
    QVERIFY(rs.seek({QStringLiteral("alap")}));
    QCOMPARE(rs.absolutePosition(), 0);

    d.execute(Query("INSERT INTO uzenetek (uzenkod, uzen1) VALUES ('nincsmeg', 'Nincs meg')"));
    db::Recordset messages = d.openTable(QStringLiteral("uzenetek"));
    // A key under another name; the seek uses the index set by name and does not presume
    // "primarykey".
    messages.setIndex(QStringLiteral("uzenind"));
    QVERIFY(messages.seek({QStringLiteral("NincsMeg")}));
    QCOMPARE(messages.value(QStringLiteral("uzen1")).toString(), QStringLiteral("Nincs meg"));
}

void TestDatabase::writesThroughTable()
{
    Office &o = shared();
    Database &d = *o.d;
    for (const char *n : {"A", "B", "C"})
        d.execute(Query("INSERT INTO ugyfelek (unev1) VALUES (?)", {QString::fromUtf8(n)}));
    db::Recordset rs = d.openTable(QStringLiteral("ugyfelek"));
    // The recordset starts on "A", so one step leads to "B", the row edited below.
    rs.moveNext();
    rs.edit();
    rs.setValue(QStringLiteral("UNEV2"), QStringLiteral("második"));
    rs.update();
    // The edited row stays the current one, and the recordset shows the new value without being
    // read again.
    QCOMPARE(rs.value(QStringLiteral("unev1")).toString(), QStringLiteral("B"));
    QCOMPARE(rs.value(QStringLiteral("unev2")).toString(), QStringLiteral("második"));
    QCOMPARE(firstColumn(d, "SELECT unev1 FROM ugyfelek WHERE unev2 = 'MÁSODIK'"), QStringList{"B"});

    // A cancelled edit must leave the file alone, and the recordset is then ready for the next
    // operation.
    rs.edit();
    rs.setValue(QStringLiteral("unev2"), QStringLiteral("elvetett"));
    rs.cancelUpdate();
    QCOMPARE(count(d, "SELECT count(*) FROM ugyfelek WHERE unev2 = 'elvetett'"), 0);

    rs.addNew();
    rs.setValue(QStringLiteral("unev1"), QStringLiteral("D"));
    rs.update();
    QCOMPARE(firstColumn(d, "SELECT unev1 FROM ugyfelek ORDER BY ukod"), QStringList({"A", "B", "C", "D"}));

    // The deleted row keeps its place until the next move, so moveNext leads to "B". If the rest
    // moved up at once, this step would skip it.
    rs.moveFirst();
    rs.deleteCurrent();
    QCOMPARE(firstColumn(d, "SELECT unev1 FROM ugyfelek ORDER BY ukod"), QStringList({"B", "C", "D"}));
    rs.moveNext();
    QCOMPARE(rs.value(QStringLiteral("unev1")).toString(), QStringLiteral("B"));
    // Neither edit() nor addNew() came before, so there is nothing the value could belong to.
    const auto e = failure([&] { rs.setValue(QStringLiteral("unev1"), QStringLiteral("x")); });
    QVERIFY(e);
}

void TestDatabase::writesThroughQuery()
{
    Office &o = shared();
    Database &d = *o.d;
    for (const char *n : {"Kiss", "Nagy", "Kovács"})
        d.execute(Query("INSERT INTO ugyfelek (unev1, unev2) VALUES (?, 'x')", {QString::fromUtf8(n)}));
    d.execute(Query("INSERT INTO ugyfelek (unev1, unev2) VALUES ('Más', 'y')"));
    // The parameter "X" finds the rows with "x". Three of the four clients are in the result, in
    // the order Kiss, Kovács, Nagy.
    db::Recordset rs = d.openRecordset(Query("SELECT ukod, unev1 FROM ugyfelek WHERE unev2 = ? ORDER BY unev1", {"X"}));
    // Nothing says yet which table the rows belong to, so editing is refused.
    QVERIFY(failure([&] { rs.edit(); }));
    // Names the table to write to and the column that identifies a row in it. That column has to
    // be among those selected, as its value is needed to find the row.
    rs.setUpdateTarget(QStringLiteral("ugyfelek"), QStringLiteral("ukod"));

    // The client gets a name that would still sort last; the recordset's order therefore stays
    // right without a new read.
    QVERIFY(rs.findFirst(QStringLiteral("unev1"), QStringLiteral("nagy")));
    rs.edit();
    rs.setValue(QStringLiteral("unev1"), QStringLiteral("Nagy Éva"));
    rs.update();
    QCOMPARE(firstColumn(d, "SELECT unev1 FROM ugyfelek ORDER BY ukod"), QStringList({"Kiss", "Nagy Éva", "Kovács", "Más"}));

    rs.moveFirst();
    QCOMPARE(rs.value(QStringLiteral("unev1")).toString(), QStringLiteral("Kiss"));
    // Goes by the client number of the current row, so just "Kiss" disappears. The next step leads
    // to "Kovács", the following name in the query's order.
    rs.deleteCurrent();
    rs.moveNext();
    QCOMPARE(rs.value(QStringLiteral("unev1")).toString(), QStringLiteral("Kovács"));
    QCOMPARE(firstColumn(d, "SELECT unev1 FROM ugyfelek ORDER BY ukod"), QStringList({"Nagy Éva", "Kovács", "Más"}));

    // The new row goes to the update target. "unev2" is not in the query and was not set, so it
    // becomes Null and is not filled from the query's condition.
    rs.addNew();
    rs.setValue(QStringLiteral("unev1"), QStringLiteral("Új"));
    rs.update();
    QCOMPARE(count(d, "SELECT count(*) FROM ugyfelek WHERE unev1 = 'ÚJ' AND unev2 IS NULL"), 1);
}

// Besides both ends and the middle, the rows take the last position of one read, 255, and the
// first of the next, 256. A deletion there could shift the following read by one row.
void TestDatabase::deleteThenMoveNext_data()
{
    QTest::addColumn<int>("position");
    QTest::newRow("first") << 0;
    QTest::newRow("middle") << 150;
    QTest::newRow("last of a read") << 255;
    QTest::newRow("first of the next read") << 256;
    QTest::newRow("last") << 299;
}

void TestDatabase::deleteThenMoveNext()
{
    QFETCH(int, position);
    constexpr int n = 300;
    Office &o = shared();
    // The client number equals the position in the query's order, so each expected value can be
    // told from the position.
    insertCases(*o.d, n);
    db::Recordset rs = o.d->openRecordset(Query("SELECT ugyszam, ugyfelkod FROM ugyek ORDER BY ugyfelkod"));
    rs.setUpdateTarget(QStringLiteral("ugyek"), QStringLiteral("ugyszam"));
    // With 150, for example, the row of client 150 is deleted, moveNext must show 151, and
    // movePrevious from there must show 149.
    QVERIFY(rs.moveTo(position));
    rs.deleteCurrent();
    QCOMPARE(count(*o.d, "SELECT count(*) FROM ugyek WHERE ugyfelkod = ?", {position}), 0);
    rs.moveNext();
    if (position == n - 1) {
        QVERIFY(rs.eof());
    } else {
        QCOMPARE(rs.value(QStringLiteral("ugyfelkod")).toInt(), position + 1);
        // The step back has to pass over the place of the deleted row. If that was the first,
        // nothing is left before it.
        rs.movePrevious();
        if (position == 0)
            QVERIFY(rs.bof());
        else
            QCOMPARE(rs.value(QStringLiteral("ugyfelkod")).toInt(), position - 1);
    }
    // Having reached the end, the count must no longer include the deleted row: 299.
    rs.moveLast();
    QCOMPARE(rs.recordCount(), n - 1);
}

void TestDatabase::requerySeesNewRows()
{
    Office &o = shared();
    Database &d = *o.d;
    insertCases(d, 2);
    db::Recordset rs = d.openRecordset(Query("SELECT * FROM ugyek ORDER BY val(ugyszam)"));
    // Both rows are read and the end is known before the others are added.
    rs.moveLast();
    QCOMPARE(rs.recordCount(), 2);
    d.execute(Query("INSERT INTO ugyek (ugyszam) VALUES ('5/2020')"));
    // One row is added by this connection and one by another; both must be seen after the requery.
    auto other = o.openAgain();
    other->execute(Query("INSERT INTO ugyek (ugyszam) VALUES ('4/2020')"));
    rs.requery();
    // The requery goes back to the first row and gives up the old position.
    QCOMPARE(rs.absolutePosition(), 0);
    rs.moveLast();
    QCOMPARE(rs.recordCount(), 4);
    // Sorted by number, 5 is last and 4 before it, although they were inserted the other way
    // round.
    QCOMPARE(rs.value(QStringLiteral("ugyszam")).toString(), QStringLiteral("5/2020"));
    rs.movePrevious();
    QCOMPARE(rs.value(QStringLiteral("ugyszam")).toString(), QStringLiteral("4/2020"));
}

// ---------------------------------------------------------------- open

void TestDatabase::openFailures_data()
{
    // A key word for the damage, the error expected, and whether the message must name the
    // workgroup file or the database file.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<ErrorCode>("code");
    QTest::addColumn<bool>("namesWorkgroup");
    QTest::newRow("wrong account name") << "account" << ErrorCode::InvalidAccount << true;
    QTest::newRow("wrong password") << "password" << ErrorCode::InvalidAccount << true;
    // Unlike the account name, the password does depend on letter case.
    QTest::newRow("password in other letter case") << "password case" << ErrorCode::InvalidAccount << true;
    QTest::newRow("missing workgroup file") << "no workgroup" << ErrorCode::NoWorkgroup << true;
    QTest::newRow("workgroup file of another database") << "other workgroup" << ErrorCode::WorkgroupMismatch << true;
    QTest::newRow("garbage workgroup file") << "garbage workgroup" << ErrorCode::NoWorkgroup << true;
    QTest::newRow("workgroup file cut short") << "short workgroup" << ErrorCode::NoWorkgroup << true;
    QTest::newRow("missing database file") << "no database" << ErrorCode::FileNotFound << false;
    QTest::newRow("text file") << "text" << ErrorCode::NotADatabase << false;
    QTest::newRow("empty file") << "empty" << ErrorCode::NotADatabase << false;
    QTest::newRow("Jet header") << "jet" << ErrorCode::NotADatabase << false;
    QTest::newRow("damaged file header") << "header" << ErrorCode::Damaged << false;
    QTest::newRow("damaged first page") << "first page" << ErrorCode::Damaged << false;
    QTest::newRow("truncated file") << "truncated" << ErrorCode::Damaged << false;
    QTest::newRow("foreign SQLite file") << "foreign" << ErrorCode::ForeignTables << false;
    QTest::newRow("foreign SQLite file in WAL mode") << "foreign wal" << ErrorCode::ForeignTables << false;
}

void TestDatabase::openFailures()
{
    QFETCH(QString, damage);
    QFETCH(ErrorCode, code);
    QFETCH(bool, namesWorkgroup);
    // Each row damages a copy of its own, so the next row starts from whole files again.
    Office o(*m_closed);
    db::Account account = o.account;
    const QString mdw = o.account.workgroupPath;
    if (damage == QLatin1String("account")) {
        // One letter more than the real name: an account that is nearly right is refused too.
        account.name = QStringLiteral("Dorvanekk");
    } else if (damage == QLatin1String("password")) {
        account.password = QStringLiteral("rossz");
    } else if (damage == QLatin1String("password case")) {
        account.password = kPassword.toUpper();
    } else if (damage == QLatin1String("no workgroup")) {
        QVERIFY(QFile::remove(mdw));
    } else if (damage == QLatin1String("other workgroup")) {
        // QFile::copy does not overwrite, so the old file has to go first.
        QVERIFY(QFile::remove(mdw));
        QVERIFY(QFile::copy(m_otherClosed->account.workgroupPath, mdw));
    } else if (damage == QLatin1String("garbage workgroup")) {
        // The length is given because the text starts with a zero byte, at which it would
        // otherwise end.
        test::writeFile(mdw, QByteArray("\x00\x01\xfe garbage \x7f", 14).repeated(300));
    } else if (damage == QLatin1String("short workgroup")) {
        test::writeFile(mdw, test::readFile(mdw).left(30));
    } else if (damage == QLatin1String("no database")) {
        QVERIFY(QFile::remove(o.path));
    } else if (damage == QLatin1String("text")) {
        test::writeFile(o.path, "path=/srv/office\r\nThis is a note, not a database.\r\n");
    } else if (damage == QLatin1String("empty")) {
        test::writeFile(o.path, {});
    } else if (damage == QLatin1String("jet")) {
        // Begins like a Jet file and is then filled with one repeated byte: the start is enough to
        // recognise what it is.
        test::writeFile(o.path, QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(4000, '\x5a'));
    } else if (damage == QLatin1String("header")) {
        // The first 16 bytes, SQLite's signature, are left alone, so the file still counts as an
        // SQLite file. The fields after them, beginning with the page size, make no sense.
        patchFile(o.path, 16, QByteArray(8, '\xff'));
    } else if (damage == QLatin1String("first page")) {
        // The file header takes 100 bytes; here the contents of the first page begin, so the
        // header is right and the page is not.
        patchFile(o.path, 100, QByteArray(12, '\xee'));
    } else if (damage == QLatin1String("truncated")) {
        // Header and first page are whole, but the file is shorter than its header says.
        QVERIFY(QFile::resize(o.path, QFileInfo(o.path).size() / 2));
    } else if (damage.startsWith(QLatin1String("foreign"))) {
        QVERIFY(QFile::remove(o.path));
        // A proper SQLite file, but with someone else's table. In WAL mode even reading can create
        // files beside the database, which the snapshot would show.
        rawExec(o.path, damage.endsWith(QLatin1String("wal"))
                            ? "PRAGMA journal_mode=WAL; CREATE TABLE notes (x TEXT); INSERT INTO notes VALUES ('a');"
                            : "CREATE TABLE notes (x TEXT); INSERT INTO notes VALUES ('a');");
    }
    // Taken after the damage was done: it is this state that the failed open has to leave.
    const auto before = snapshot(o.dir.path());

    const auto e = failure([&] { Database::open(o.path, account); });
    QVERIFY(e);
    QVERIFY2(e->code() == code, qPrintable(QStringLiteral("%1: %2").arg(e->number()).arg(e->text())));
    // The message has to lead to the file that is the trouble.
    const QString named = namesWorkgroup ? mdw : o.path;
    QVERIFY2(e->text().contains(named), qPrintable(e->text()));
    // Messages are shown to people and copied, so the password may not appear in one.
    QVERIFY(!e->text().contains(kPassword));
    // The contents are the same and no journal or other file has been left in the folder.
    QVERIFY(snapshot(o.dir.path()) == before);
}

void TestDatabase::accountNameWithoutRegardToCase()
{
    Office &o = shared();
    db::Account account = o.account;
    // The same name in capitals, with the password unchanged.
    account.name = QStringLiteral("DORVANEK");
    auto d = Database::open(o.path, account);
    QVERIFY(d->isOpen());
    QCOMPARE(count(*d, "SELECT count(*) FROM parameterek"), 1);
    // The database's own table stays out of the list. init() drops all that is listed, so it would
    // otherwise be dropped before each test.
    QVERIFY(!d->tables().contains(QStringLiteral("msys_workgroup")));
}

void TestDatabase::newFilesAreForTheOfficeGroupOnly_data()
{
    // With a umask of 022 the group would lose its write permission, with 077 all access, and with
    // 0 others would gain some.
    QTest::addColumn<int>("umask");
    QTest::newRow("umask 022") << 022;
    QTest::newRow("umask 077") << 077;
    QTest::newRow("umask 000") << 0;
}

// The database, its journal and the workgroup file: read and write for the owner and the
// owner's group, nothing for others, whatever the umask of whoever made them.
void TestDatabase::newFilesAreForTheOfficeGroupOnly()
{
    QFETCH(int, umask);
    // The umask holds for the whole process, so it is put back before the checks, any of which may
    // end the test.
    const mode_t old = ::umask(mode_t(umask));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kalvora.mdb"));
    const db::Account account{dir.filePath(QStringLiteral("vemtar.mdw")), kAccountName, kPassword};
    auto modeOf = [](const QString &file) {
        // Gives -1 for a missing file, which equals no mode, so a file that was not made fails the
        // comparison.
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    auto d = Database::create(path, account);
    d->beginTransaction();
    makeTables(*d);
    // The journal exists only while a transaction is writing, so its mode is read before the
    // commit and compared later.
    const int journal = modeOf(path + QStringLiteral("-journal"));
    d->commit();
    ::umask(old);
    QCOMPARE(modeOf(path), 0660);
    QCOMPARE(journal, 0660);
    QCOMPARE(modeOf(account.workgroupPath), 0660);
}

// ---------------------------------------------------------------- shared use

void TestDatabase::twoConnectionsShareTheFile()
{
    // Two connections in one process; SQLite locks them against each other as it would two
    // programs.
    Office &o = shared();
    Database &a = *o.d;
    auto b = o.openAgain();
    a.execute(Query("INSERT INTO ugyek (ugyszam) VALUES ('a')"));
    QCOMPARE(firstColumn(*b, "SELECT ugyszam FROM ugyek"), QStringList{"a"});
    b->execute(Query("INSERT INTO ugyek (ugyszam) VALUES ('b')"));
    QCOMPARE(firstColumn(a, "SELECT ugyszam FROM ugyek ORDER BY ugyszam"), QStringList({"a", "b"}));

    // What one has not committed the other does not see, and can still read past.
    b->beginTransaction();
    b->execute(Query("INSERT INTO ugyek (ugyszam) VALUES ('c')"));
    // The open transaction has not reached the file yet, so the other connection reads the two
    // committed rows and is not held up.
    QCOMPARE(count(a, "SELECT count(*) FROM ugyek"), 2);
    b->commit();
    QCOMPARE(count(a, "SELECT count(*) FROM ugyek"), 3);
}

// A lock held for less than the busy wait only delays a write.
void TestDatabase::busyWaitOutlastsAShortLock()
{
    // Another thread locks the file through a connection of its own, while this thread tries to
    // write and has to wait.
    Office &o = shared();
    std::promise<void> locked;
    std::thread holder([&] {
        sqlite3 *h = nullptr;
        sqlite3_open_v2(o.path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(h, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        // Announced only when the lock is held, so the write below surely meets it. The lock is
        // given up after 400 milliseconds.
        locked.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(h);
    });
    locked.get_future().wait();
    const auto e = failure([&] { o.d->execute(Query("INSERT INTO ugyek (ugyszam) VALUES ('1')")); });
    // Comes before any check: a failed one returns at once, and destroying a thread that was not
    // joined ends the program.
    holder.join();
    QVERIFY2(!e, e ? qPrintable(e->text()) : "");
    QCOMPARE(count(*o.d, "SELECT count(*) FROM ugyek"), 1);
}

void TestDatabase::exclusiveLockRefusesOthers()
{
    Office &o = shared();
    // Both are opened before the lock is taken, since an open during it is refused, as the next
    // step shows.
    auto b = o.openAgain();
    auto c = o.openAgain();
    c->execute(Query("BEGIN EXCLUSIVE"));

    // A new open waits the whole busy time, then gives up with a clear text.
    auto e = failure([&] { o.openAgain(); });
    QVERIFY(e);
    QCOMPARE(e->code(), ErrorCode::Locked);
    // The user must learn which file is concerned and that somebody else is using it.
    QVERIFY2(e->text().contains(o.path) && e->text().contains(QLatin1String("locked")), qPrintable(e->text()));

    // The open connections need not wait that long again here.
    sqlite3_busy_timeout(b->handle(), 50);
    // The call above has replaced this connection's waiting by one of 50 milliseconds, so both
    // attempts fail quickly.
    e = failure([&] { b->execute(Query("INSERT INTO ugyek (ugyszam) VALUES ('b')")); });
    QVERIFY(e);
    QCOMPARE(e->code(), ErrorCode::Locked);
    QVERIFY2(e->text().contains(o.path), qPrintable(e->text()));
    // An exclusive lock keeps readers out too, unlike the open transaction in
    // twoConnectionsShareTheFile.
    e = failure([&] { b->select(Query("SELECT count(*) FROM ugyek")); });
    QVERIFY(e);
    QCOMPARE(e->code(), ErrorCode::Locked);

    // The holder of the lock can go on working. After its commit the connection refused before can
    // write, without being opened again.
    c->execute(Query("INSERT INTO ugyek (ugyszam) VALUES ('c')"));
    c->execute(Query("COMMIT"));
    b->execute(Query("INSERT INTO ugyek (ugyszam) VALUES ('b')"));
    QCOMPARE(firstColumn(*o.d, "SELECT ugyszam FROM ugyek ORDER BY ugyszam"), QStringList({"b", "c"}));
}

// However many statements an action runs against a locked file, it waits once, at most
// the budget; the next action waits again.
void TestDatabase::lockIsWaitedForOncePerAction()
{
    Office &o = shared();
    // Allows 300 milliseconds of waiting for an action, which keeps the test short.
    test::WaitBudget budget(300);
    // Shared with the hook, so the list lives as long as the hook does, even if a failed check
    // ends the test early.
    auto told = std::make_shared<QList<bool>>();
    db::busy::setWaitHook([told](bool waiting) { *told << waiting; });
    // Takes the hook away on every way out of the test, since the check macros return at once when
    // they fail.
    const auto unhook = qScopeGuard([] { db::busy::setWaitHook({}); });
    {
        test::FileLock lock(o.path);
        // The counter runs on over the whole program, so only the difference from here is
        // meaningful.
        const int before = db::busy::waitsBegun();
        QElapsedTimer clock;
        clock.start();
        // Three statements, three refusals, but only the first waits; the other two find the
        // budget used up and fail at once.
        for (int i = 0; i < 3; ++i) {
            const auto e = failure([&] { o.d->execute(Query("INSERT INTO ugyek (ugyszam) VALUES ('x')")); });
            QVERIFY(e);
            QCOMPARE(e->code(), ErrorCode::Locked);
            QVERIFY2(e->text().contains(QLatin1String("locked")), qPrintable(e->text()));
        }
        QCOMPARE(db::busy::waitsBegun() - before, 1);
        QVERIFY2(clock.elapsed() >= 290, qPrintable(QString::number(clock.elapsed()))); // the budget, to the clocks' millisecond
        // The hook heard once that a wait began and not yet that it is over: that comes with the
        // end of the action.
        QCOMPARE(*told, QList<bool>{true});

        db::busy::endOfAction();
        QCOMPARE(*told, QList<bool>({true, false}));
        // A new action has a new budget, so this statement waits again, which makes the second
        // wait.
        QVERIFY(failure([&] { o.d->select(Query("SELECT count(*) FROM ugyek")); }));
        QCOMPARE(db::busy::waitsBegun() - before, 2);
    }
    // Ends the action that spent its budget; the next one finds the file free and writes.
    db::busy::endOfAction();
    o.d->execute(Query("INSERT INTO ugyek (ugyszam) VALUES ('x')"));
    QCOMPARE(count(*o.d, "SELECT count(*) FROM ugyek"), 1);
}

// The second row starts from a file another tool has switched to WAL mode, where commits first go
// to a file beside the database.
void TestDatabase::byteCopyAfterCloseHoldsEveryCommit_data()
{
    QTest::addColumn<bool>("leftInWalMode");
    QTest::newRow("as made") << false;
    QTest::newRow("left in WAL mode by another tool") << true;
}

void TestDatabase::byteCopyAfterCloseHoldsEveryCommit()
{
    QFETCH(bool, leftInWalMode);
    Office o(*m_closed);
    if (leftInWalMode)
        rawExec(o.path, "PRAGMA journal_mode=WAL;");
    // Two connections are open at once, so the file is in shared use while the rows are written.
    auto d = o.openAgain();
    auto reader = o.openAgain();
    insertCases(*d, 500);
    d->execute(Query("INSERT INTO ugyek (ugyszam) VALUES ('utolsó')"));
    // This row is never committed. Closing has to discard it, so it must be missing in the copy.
    d->beginTransaction();
    d->execute(Query("INSERT INTO ugyek (ugyszam) VALUES ('nem marad')"));
    // The 500 cases and the one added after them; the open transaction is not counted.
    QCOMPARE(count(*reader, "SELECT count(*) FROM ugyek"), 501);
    // The writer closes last, and after that all commits have to be in the one database file.
    reader->close();
    d->close();

    QTemporaryDir copyDir;
    const QString copy = copyDir.filePath(QStringLiteral("Kalvora.mdb"));
    // A plain copy of two files, as an office would make for a backup, with nothing taken from
    // journals.
    QVERIFY(QFile::copy(o.path, copy));
    QVERIFY(QFile::copy(o.account.workgroupPath, copyDir.filePath(QStringLiteral("vemtar.mdw"))));
    // No journal or WAL file remains that the copy could have missed.
    QCOMPARE(QDir(o.dir.path()).entryList(QDir::Files), QStringList({"Kalvora.mdb", "vemtar.mdw"}));
    auto fromCopy = Database::open(copy, db::Account{copyDir.filePath(QStringLiteral("vemtar.mdw")), kAccountName, kPassword});
    // The copy opens with the same account and holds what was committed, including the last row,
    // and not the one left open.
    QCOMPARE(count(*fromCopy, "SELECT count(*) FROM ugyek"), 501);
    QCOMPARE(count(*fromCopy, "SELECT count(*) FROM ugyek WHERE ugyszam = 'UTOLSÓ'"), 1);
}

// No window system is needed: the macro starts a QCoreApplication. The .moc file below belongs to
// the test class declared in this source file.
QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"

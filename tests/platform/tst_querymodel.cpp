/*
 * Checks db::QueryModel, the model behind the grids, on a real database file: reading by pages,
 * learning the length of a list, writing edits back, and staying right while another connection
 * writes. A test usually adds rows, sets a query on a model and compares the model's cells with
 * what the database holds. Lists not counted at once grow through canFetchMore() and fetchMore(),
 * so tests of a finished list first wait for the count. Tests share one database whose tables
 * init() makes anew; the last test closes a database and so has its own.
 */
#include "Database.h"
#include "GridLayout.h"
#include "QueryModel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <optional>

using db::ColumnDef;
using db::Database;
using db::DbError;
using db::ErrorCode;
using db::Query;
using db::QueryModel;

namespace {

// The widths matter: unev1 takes 50 characters, and the tests of refused writes go one over.
// ugyszam is a text key, so "10/2020" would sort before "9/2020" if a query did not order by
// val(ugyszam) first.
void makeTables(Database &d)
{
    d.createTable(QStringLiteral("ugyfelek"),
                  {ColumnDef::autoNumber(QStringLiteral("ukod")), ColumnDef::text(QStringLiteral("unev1"), 50),
                   ColumnDef::text(QStringLiteral("unev2"), 50)});
    d.createTable(QStringLiteral("ugyek"),
                  {ColumnDef::text(QStringLiteral("ugyszam"), 10), ColumnDef::whole(QStringLiteral("ugyfelkod")),
                   ColumnDef::text(QStringLiteral("megjegyzes"), 250)},
                  {{QStringLiteral("primarykey"), {QStringLiteral("ugyszam")}, true}});
    d.createTable(QStringLiteral("irsz"),
                  {ColumnDef::autoNumber(QStringLiteral("irszsorszam")), ColumnDef::text(QStringLiteral("IRSZ"), 10),
                   ColumnDef::text(QStringLiteral("Hely"), 50), ColumnDef::text(QStringLiteral("Orszag"), 50)});
}

// Reads past the model, straight from the database, so that a test can tell what is stored from
// what the model shows. Only the first column of the query is returned.
QStringList column(Database &d, const QString &sql, const QVariantList &params = {})
{
    QStringList out;
    for (const QVariantList &row : d.select(Query(sql, params)).rows)
        out << row.value(0).toString();
    return out;
}

// Goes only as far as rowCount() does at the moment: a list whose length is not yet known comes
// out short.
QStringList modelColumn(const QueryModel &m, int c)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, c)).toString();
    return out;
}

// On the fresh tables the first name gets ukod 1, the next 2 and so on; tests that ask for a row
// by its ukod rely on this.
void addClients(Database &d, const QStringList &names)
{
    for (const QString &n : names)
        d.execute(Query("INSERT INTO ugyfelek (unev1) VALUES (?)", {n}));
}

} // namespace

// One database for the whole run (making one hashes its password); its tables are made
// anew before each test.
class TestQueryModel : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared after m_dir and therefore destroyed before it, so the connection is closed by the
    // time the folder and its files are removed.
    std::unique_ptr<Database> m_db;
    Database &d() { return *m_db; }
    // Used both to create the file and to open it from another(), so the two cannot differ.
    db::Account account() const
    {
        return db::Account{m_dir.filePath(QStringLiteral("vemtar.mdw")), QStringLiteral("Dorvanek"), QStringLiteral("jelszo")};
    }
    // Another workstation on the same file.
    std::unique_ptr<Database> another() const { return Database::open(m_dir.filePath(QStringLiteral("Kalvora.mdb")), account()); }

private slots:
    void initTestCase();
    void init();

    void passesTheModelTester();
    void largeQuery_data();
    void largeQuery();
    void boundValuesAreOnlyText_data();
    void boundValuesAreOnlyText();
    void writesBackByKey();
    void keyNamedInOtherLetterCase();
    void failedWriteKeepsTheEdit();
    void gridWritesWhenTheRowChanges();
    void columnLayout();
    void learnsItsLengthAsItIsScrolled_data();
    void learnsItsLengthAsItIsScrolled();
    void readsInTheListsOwnOrder_data();
    void readsInTheListsOwnOrder();
    void pagesStayJoinedWhileOthersWrite_data();
    void pagesStayJoinedWhileOthersWrite();
    void theEndMovesWithOthersWrites_data();
    void theEndMovesWithOthersWrites();
    void runAgainOnAnUnchangedFile();
    void closingTheDatabaseStopsTheCount();
};

void TestQueryModel::initTestCase()
{
    m_db = Database::create(m_dir.filePath(QStringLiteral("Kalvora.mdb")), account());
}

void TestQueryModel::init()
{
    // A test that stopped half-way may have left a transaction open, and SQLite refuses to begin
    // one inside another.
    d().rollback();
    d().beginTransaction();
    // Drops whatever tables are there instead of a fixed list, so tables made by a test go too.
    // Views stay; addTiesAndNulls() deals with its own.
    for (const QString &t : d().tables())
        d().execute(Query(QStringLiteral("DROP TABLE ") + db::quoteIdentifier(t)));
    makeTables(d());
    d().commit();
}

void TestQueryModel::passesTheModelTester()
{
    addClients(d(), {"Kiss", "Nagy", "Kovács"});
    QueryModel model(&d());
    // Attached before the first query: it follows the model's signals through every step below and
    // fails the test when one breaks the rules of item models.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setQuery(Query("SELECT ukod, unev1, unev2 FROM ugyfelek ORDER BY unev1"));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("unev1"));

    model.setWriteTarget(QStringLiteral("ugyfelek"), QStringLiteral("ukod"));
    QVERIFY(model.setData(model.index(0, 2), QStringLiteral("új")));
    // Row 0 is submitted and row 1 reverted, so both ways out of an edit are taken with the tester
    // watching.
    QVERIFY(model.submitRow(0));
    QVERIFY(model.setData(model.index(1, 2), QStringLiteral("elvetett")));
    model.revertRow(1);
    QVERIFY(model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Név")));
    model.refresh();
    // Running the query again brings the field name back in place of the caption. Captions have to
    // be set anew after refresh(), as columnLayout() does.
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("unev1"));
    model.setQuery(Query("SELECT * FROM ugyfelek WHERE unev1 = ?", {"nincs"}));
    QCOMPARE(model.rowCount(), 0);

    // A query the database refuses leaves an empty model behind.
    try {
        model.setQuery(Query("SELECT nincs FROM ugyfelek"));
        QFAIL("the query ran");
    } catch (const DbError &e) {
        QCOMPARE(e.code(), ErrorCode::NoSuchItem);
    }
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
}

// byNumber tells the test how to work out the text expected in a row: numbers rising with the row,
// or falling. The first query ends in a semicolon, which the model has to accept.
void TestQueryModel::largeQuery_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("byNumber");
    QTest::newRow("case-list order") << "SELECT ugyszam, ugyfelkod FROM ugyek ORDER BY val(ugyszam), ugyszam;" << true;
    QTest::newRow("reverse order") << "SELECT ugyszam, ugyfelkod FROM ugyek ORDER BY ugyfelkod DESC" << false;
}

// A list of thousands of rows: counted at once, read a page at a time, in the query's order.
void TestQueryModel::largeQuery()
{
    QFETCH(QString, sql);
    QFETCH(bool, byNumber);
    constexpr int n = 5000;
    d().beginTransaction();
    // Stored out of order, so that only the query's ORDER BY puts them in order.
    for (int i = 0; i < n; ++i) {
        // 7919 and 5000 have no common factor, so the product modulo n takes each value from 0 to
        // 4999 once: 0, 2919, 838 and so on.
        const int k = (i * 7919) % n;
        d().execute(Query("INSERT INTO ugyek (ugyszam, ugyfelkod) VALUES (?, ?)", {QStringLiteral("%1/2020").arg(k), k}));
    }
    d().commit();
    // Row 0 is "0/2020" in the rising order and "4999/2020" in the falling one.
    auto expected = [&](int row) {
        const int k = byNumber ? row : n - 1 - row;
        return QStringLiteral("%1/2020").arg(k);
    };

    QueryModel model(&d());
    // Counted in full however busy the machine is: the paging is what is tested here.
    model.setCountBudget(60000);
    model.setQuery(Query(sql));
    QCOMPARE(model.rowCount(), n);
    QCOMPARE(model.columnCount(), 2);
    // The last row is asked for first, so its page has to be found without the pages before it
    // having been read for the view.
    QCOMPARE(model.data(model.index(n - 1, 0)).toString(), expected(n - 1));
    QCOMPARE(model.data(model.index(0, 0)).toString(), expected(0));

    // Fewer rows are held than the list has, so the second pass has to read pages again that were
    // let go, and they must come back in the same order.
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 0; r < n; ++r)
            QCOMPARE(model.data(model.index(r, 0)).toString(), expected(r));
        QVERIFY2(model.cachedRows() < n, qPrintable(QString::number(model.cachedRows())));
    }
    // Jumps back and forth, as a scroll bar dragged about does.
    for (int r : {4999, 0, 2500, 129, 4000, 127, 128, 3333, 1})
        QCOMPARE(model.data(model.index(r, 0)).toString(), expected(r));
    // Rows count from 0, so row n is one past the end and has no value.
    QVERIFY(!model.data(model.index(n, 0)).isValid());
}

// Each prefix holds a character that means something in SQL or in a LIKE pattern, and found lists
// the names that really begin with it.
void TestQueryModel::boundValuesAreOnlyText_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("quote") << "O'B" << QStringList{"O'Brien"};
    QTest::newRow("statement after a quote") << "x'; DROP TABLE ugyfelek; --" << QStringList{"x'; DROP TABLE ugyfelek; --"};
    QTest::newRow("percent") << "100%" << QStringList{"100% biztos"};
    QTest::newRow("underscore") << "a_b" << QStringList{"a_b"};
    QTest::newRow("semicolon") << "pont;vessző" << QStringList{"pont;vessző"};
    // The prefix has a capital letter where the stored name has a small one: the HU collation has
    // to treat them as equal.
    QTest::newRow("double quote") << "\"Idézet\"" << QStringList{"\"idézet\" Kft."};
}

void TestQueryModel::boundValuesAreOnlyText()
{
    QFETCH(QString, prefix);
    QFETCH(QStringList, found);
    // Most names have a neighbour that would turn up if a character were taken as a pattern: "axb"
    // for "a_b", "1000 Ft" for "100%".
    addClients(d(), {"O'Brien", "OBrien", "x'; DROP TABLE ugyfelek; --", "x", "100% biztos", "1000 Ft", "a_b", "axb",
                     "pont;vessző", "pont", "\"idézet\" Kft.", "idézet"});
    QueryModel model(&d());
    // Length and text are bound separately: for "O'B" the first 3 characters of each name are
    // compared with "O'B". There is no pattern in this, so nothing needs escaping.
    model.setQuery(Query("SELECT unev1, ukod FROM ugyfelek WHERE substr(unev1, 1, ?) = ? COLLATE HU ORDER BY unev1",
                         {prefix.size(), prefix}));
    QCOMPARE(modelColumn(model, 0), found);
    // The table is still there with all 12 rows, so the text that looks like a DROP TABLE was
    // compared and not run.
    QVERIFY(d().hasTable(QStringLiteral("ugyfelek")));
    QCOMPARE(column(d(), "SELECT count(*) FROM ugyfelek"), QStringList{"12"});
}

void TestQueryModel::writesBackByKey()
{
    addClients(d(), {"Kiss", "Nagy", "Kovács"});
    QueryModel model(&d());
    model.setQuery(Query("SELECT ukod, unev1, unev2 FROM ugyfelek ORDER BY unev1"));
    // Without a write target the model is read-only: setData() refuses, and the flags keep a view
    // from opening an editor.
    QVERIFY(!model.setData(model.index(1, 1), QStringLiteral("x")));
    QVERIFY(!(model.flags(model.index(1, 1)) & Qt::ItemIsEditable));

    model.setWriteTarget(QStringLiteral("ugyfelek"), QStringLiteral("ukod"));
    QVERIFY(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
    // The key column stays closed to editing even now, because its value is what finds the row to
    // update.
    QVERIFY(!(model.flags(model.index(1, 0)) & Qt::ItemIsEditable));
    // Row 1 in the name order is Kovács, the third row added.
    QVERIFY(model.setData(model.index(1, 1), QStringLiteral("Kovács Éva")));
    QVERIFY(model.setData(model.index(1, 2), QStringLiteral("dr.")));
    QVERIFY(model.hasPendingEdit(1));
    QVERIFY(!model.hasPendingEdit(0));
    // Until submitRow() the edit lives in the model alone: the cell shows the new name while the
    // database still has the old one.
    QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("Kovács Éva"));
    QCOMPARE(column(d(), "SELECT unev1 FROM ugyfelek ORDER BY ukod"), QStringList({"Kiss", "Nagy", "Kovács"}));

    QVERIFY(model.submitRow(1));
    QVERIFY(!model.hasPendingEdit(1));
    // coalesce() is needed because joining a Null with || gives Null, which would hide the names
    // of rows without unev2.
    QCOMPARE(column(d(), "SELECT unev1 || '/' || coalesce(unev2, '-') FROM ugyfelek ORDER BY ukod"),
             QStringList({"Kiss/-", "Nagy/-", "Kovács Éva/dr."}));
    QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("Kovács Éva"));
    QCOMPARE(model.data(model.index(1, 2)).toString(), QStringLiteral("dr."));
    QVERIFY(model.submitRow(2)); // nothing changed there
}

// The write target is spelled "Ugyfelek" and "UKOD" while the query has ugyfelek and ukod. The key
// has to be recognised all the same, both to lock its column and to find the row to write.
void TestQueryModel::keyNamedInOtherLetterCase()
{
    addClients(d(), {"Kiss", "Nagy"});
    QueryModel model(&d());
    model.setQuery(Query("SELECT ukod, unev1 FROM ugyfelek ORDER BY unev1"));
    model.setWriteTarget(QStringLiteral("Ugyfelek"), QStringLiteral("UKOD"));
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(model.setData(model.index(1, 1), QStringLiteral("Nagy Ádám")));
    QVERIFY(model.submitRow(1));
    QCOMPARE(column(d(), "SELECT unev1 FROM ugyfelek ORDER BY ukod"), QStringList({"Kiss", "Nagy Ádám"}));
}

void TestQueryModel::failedWriteKeepsTheEdit()
{
    addClients(d(), {"Kiss", "Nagy"});
    QueryModel model(&d());
    model.setQuery(Query("SELECT ukod, unev1 FROM ugyfelek ORDER BY ukod"));
    model.setWriteTarget(QStringLiteral("ugyfelek"), QStringLiteral("ukod"));
    QList<DbError> failures;
    connect(&model, &QueryModel::writeFailed, this, [&](const DbError &e) { failures << e; });

    // One character more than unev1 takes. In UTF-8 this letter needs two bytes, so 50 of them are
    // 100 bytes; that they are accepted below shows the limit is counted in characters.
    const QString tooLong(51, u'ő');
    QVERIFY(model.setData(model.index(1, 1), tooLong));
    // A refused write is reported by the return value and by writeFailed(), not by an exception,
    // and the edit stays pending so that the user can correct it.
    QVERIFY(!model.submitRow(1));
    QCOMPARE(failures.size(), 1);
    QCOMPARE(failures.first().code(), ErrorCode::ValueTooLong);
    QVERIFY2(failures.first().text().contains(QLatin1String("unev1")) && failures.first().text().contains(QLatin1String("50")),
             qPrintable(failures.first().text()));
    QVERIFY(model.hasPendingEdit(1));
    QCOMPARE(model.data(model.index(1, 1)).toString(), tooLong);
    QCOMPARE(column(d(), "SELECT unev1 FROM ugyfelek ORDER BY ukod"), QStringList({"Kiss", "Nagy"}));

    // Put right, the same row goes in.
    QVERIFY(model.setData(model.index(1, 1), tooLong.left(50)));
    QVERIFY(model.submitRow(1));
    // Still the one failure from before: the write that went in sent no signal.
    QCOMPARE(failures.size(), 1);
    QCOMPARE(column(d(), "SELECT unev1 FROM ugyfelek ORDER BY ukod"), QStringList({"Kiss", tooLong.left(50)}));
}

// Nothing here calls submitRow(): after bindGrid() moving to another row of the grid has to be
// enough to write the row left behind.
void TestQueryModel::gridWritesWhenTheRowChanges()
{
    addClients(d(), {"Kiss", "Nagy", "Kovács"});
    QueryModel model(&d());
    model.setQuery(Query("SELECT ukod, unev1, unev2 FROM ugyfelek ORDER BY ukod"));
    model.setWriteTarget(QStringLiteral("ugyfelek"), QStringLiteral("ukod"));
    QTableView view;
    ui::bindGrid(&view, &model);
    view.resize(500, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // visualRect() is given in the coordinates of the viewport, so the click has to go there and
    // not to the view around it.
    auto click = [&](int row, int col) {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(row, col)).center());
    };
    // Opens the editor of the current cell with F2 and types over its content. The text is not in
    // the model yet; it gets there when the next click takes the focus out of the editor.
    auto type = [&](const QString &text) {
        QTest::keyClick(&view, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(view.indexWidget(view.currentIndex()));
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, text);
    };

    click(0, 1);
    QCOMPARE(view.currentIndex(), model.index(0, 1));
    type(QStringLiteral("Kiss Anna"));
    // Another cell of the same row: the row is not left yet.
    click(0, 2);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("Kiss Anna"));
    QVERIFY(model.hasPendingEdit(0));
    type(QStringLiteral("dr."));
    // Both edits of row 0 wait together until the row is left, so the database still has the old
    // name.
    QCOMPARE(column(d(), "SELECT unev1 FROM ugyfelek WHERE ukod = 1"), QStringList{"Kiss"});

    // From row 0 to row 2: this change of row writes the name and the "dr." in one go.
    click(2, 1);
    QVERIFY(!model.hasPendingEdit(0));
    QCOMPARE(column(d(), "SELECT unev1 || '/' || unev2 FROM ugyfelek WHERE ukod = 1"), QStringList{"Kiss Anna/dr."});

    // A row the database refuses stays edited in the grid.
    type(QString(51, u'x'));
    // Leaves row 2 with 51 characters in unev1, where 50 are allowed.
    click(1, 1);
    QVERIFY(model.hasPendingEdit(2));
    QCOMPARE(model.data(model.index(2, 1)).toString(), QString(51, u'x'));
    QCOMPARE(column(d(), "SELECT unev1 FROM ugyfelek WHERE ukod = 3"), QStringList{"Kovács"});
}

// A GridColumn holds a field name, the object name of the label whose text becomes the heading,
// and a width in 1440ths of an inch. At 96 dpi a width of 800 gives 800 * 96 / 1440 = 53.3, so 53
// pixels.
void TestQueryModel::columnLayout()
{
    d().execute(Query("INSERT INTO irsz (IRSZ, Hely, Orszag) VALUES ('1011', 'Budapest', 'Magyarország')"));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    for (const auto &[name, text] : {std::pair{"sz2", "Ország"}, std::pair{"sz3", "Irányítószám"}, std::pair{"sz4", "Helység"}}) {
        auto *label = new QLabel(QString::fromUtf8(text), &window);
        label->setObjectName(QString::fromLatin1(name));
        layout->addWidget(label);
    }
    auto *grid = new QTableView(&window);
    layout->addWidget(grid);
    QueryModel model(&d());
    model.setQuery(Query("SELECT * FROM irsz"));
    ui::bindGrid(grid, &model);
    QCOMPARE(model.fieldNames(), QStringList({"irszsorszam", "IRSZ", "Hely", "Orszag"}));

    // Named out of the query's order; "hely" is not the field "Hely"; "nincs" is no label.
    const QList<ui::GridColumn> columns{{QStringLiteral("Orszag"), QStringLiteral("sz2"), 1440},
                                        {QStringLiteral("IRSZ"), QStringLiteral("sz3"), 800},
                                        {QStringLiteral("hely"), QStringLiteral("sz4"), 2400},
                                        {QStringLiteral("irszsorszam"), QStringLiteral("nincs"), 720}};
    ui::applyColumnLayout(grid, &model, columns, &window);
    const int dpi = grid->logicalDpiX();
    QCOMPARE(grid->isColumnHidden(0), false);
    QCOMPARE(grid->isColumnHidden(1), false);
    // Field names are matched with their letter case, so "hely" does not bring up the column Hely,
    // and a column that is not asked for is hidden.
    QCOMPARE(grid->isColumnHidden(2), true);
    QCOMPARE(grid->isColumnHidden(3), false);
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Ország"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Irányítószám"));
    // With no label of that name the column is shown all the same, under its field name and with
    // the width given.
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("irszsorszam"));
    QCOMPARE(grid->columnWidth(3), dpi);
    QCOMPARE(grid->columnWidth(1), qRound(800 * dpi / 1440.0));
    QCOMPARE(grid->columnWidth(0), qRound(dpi / 2.0));
    // The order of the list does not move anything: the columns stay in the order of the query.
    for (int c = 0; c < model.columnCount(); ++c)
        QCOMPARE(grid->horizontalHeader()->visualIndex(c), c);

    // Laid out again after the query runs anew, with the labels' texts of that moment.
    window.findChild<QLabel *>(QStringLiteral("sz3"))->setText(QStringLiteral("PLZ"));
    model.refresh();
    // The new list replaces the old one altogether: Hely, hidden before, is shown, while
    // irszsorszam and Orszag are no longer named and are hidden.
    ui::applyColumnLayout(grid, &model, {{QStringLiteral("Hely"), QStringLiteral("sz4"), 2400},
                                         {QStringLiteral("IRSZ"), QStringLiteral("sz3"), 800}},
                          &window);
    QCOMPARE(grid->isColumnHidden(0), true);
    QCOMPARE(grid->isColumnHidden(1), false);
    QCOMPARE(grid->isColumnHidden(2), false);
    QCOMPARE(grid->isColumnHidden(3), true);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("PLZ"));
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Helység"));
    QCOMPARE(grid->columnWidth(2), qRound(2400 * dpi / 1440.0));
}

// A page has 64 rows. With exactly 64 the first page is full and nothing follows; with 65 a single
// row is left for the second page.
void TestQueryModel::learnsItsLengthAsItIsScrolled_data()
{
    QTest::addColumn<int>("n");
    QTest::newRow("many pages") << 1000;
    QTest::newRow("exactly one page") << 64;
    QTest::newRow("a page and one row") << 65;
}

// A list that cannot be counted in time shows its first page and learns the rest as
// the grid is scrolled to its end, in the query's order.
void TestQueryModel::learnsItsLengthAsItIsScrolled()
{
    QFETCH(int, n);
    d().beginTransaction();
    // 7919 is a prime and divides none of the lengths used, so each number from 0 to n - 1 is
    // stored once, out of order.
    for (int i = 0; i < n; ++i)
        d().execute(Query("INSERT INTO ugyek (ugyszam, ugyfelkod) VALUES (?, ?)", {QStringLiteral("%1/2020").arg((i * 7919) % n), i}));
    d().commit();
    QueryModel model(&d());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The tester would fetch from inside the model's own signals; the view fetches here.
    tester.setUseFetchMore(false);
    // No time at all for counting, so setQuery() returns with the length still open.
    model.setCountBudget(0);
    model.setQuery(Query("SELECT ugyszam FROM ugyek ORDER BY val(ugyszam), ugyszam"));
    // Holds for 64 rows as well: a full first page does not tell whether another row follows it.
    QVERIFY(model.canFetchMore());
    QVERIFY(model.rowCount() > 0 && model.rowCount() <= n);
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("0/2020"));

    QTableView view;
    view.setModel(&model);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Scrolling to the bottom is what makes the view call fetchMore(). The guard stops after n
    // turns, so a model that never finds its end fails the check below and does not hang the run.
    for (int guard = 0; model.canFetchMore() && guard < n; ++guard) {
        view.scrollToBottom();
        QCoreApplication::processEvents();
    }
    QVERIFY(!model.canFetchMore());
    QCOMPARE(model.rowCount(), n);
    for (int r = 0; r < n; ++r)
        QCOMPARE(model.data(model.index(r, 0)).toString(), QStringLiteral("%1/2020").arg(r));
    QVERIFY(!model.data(model.index(n, 0)).isValid());

    // A new query counts again: a short one at once.
    model.setQuery(Query("SELECT ugyszam FROM ugyek WHERE ugyfelkod < 3"));
    // ugyfelkod holds the loop counter, so three rows match: 0, 1 and 2. The budget is still 0,
    // but three rows do not fill a page, and so the end is known without counting.
    QCOMPARE(model.rowCount(), std::min(n, 3));
    QVERIFY(!model.canFetchMore());
}

namespace {

// Clients with equal names in either letter case, empty and missing names; cases whose
// numbers begin with the same number ("12/2020", "12 /2020"), with no number, and cases
// whose client is not stored.
void addTiesAndNulls(Database &d)
{
    // Nine names spread over 300 clients, 33 or 34 times each. "Nagy" and "nagy" together make 68
    // rows that are equal where letter case is ignored, more than a page of 64, so a page boundary
    // has to fall inside a run of ties.
    const QVariant names[] = {QStringLiteral("Nagy"), QStringLiteral("nagy"), QStringLiteral("Kovács"),
                              QStringLiteral("kovács"), QStringLiteral("Ács"), QStringLiteral("Zoë"), QVariant(),
                              QStringLiteral(""), QStringLiteral("O'Brien")};
    d.beginTransaction();
    // unev2 is Null in every fourth row and one of the texts "0" to "6" in the others, which gives
    // the descending order both ties and Nulls.
    for (int i = 0; i < 300; ++i)
        d.execute(Query("INSERT INTO ugyfelek (unev1, unev2) VALUES (?, ?)",
                        {names[i % 9], i % 4 == 0 ? QVariant() : QVariant(QString::number(i % 7))}));
    QStringList numbers;
    // Three cases share each number from 0 to 99: i = 0, 1 and 2 give "0/2020", "0 /2020" and
    // "0/2021".
    for (int i = 0; i < 300; ++i)
        numbers << QString::fromLatin1(i % 3 == 0 ? "%1/2020" : i % 3 == 1 ? "%1 /2020" : "%1/2021").arg(i / 3);
    numbers << "abc" << "x12" << "" << "12abc" << "-5/2020" << "&H10" << "1e3";
    // Every seventh case points to client 99999, who is not stored: an inner join drops it and a
    // left join shows a Null name. The others get a key from 1 to 300, all of which exist.
    for (int i = 0; i < numbers.size(); ++i)
        d.execute(Query("INSERT INTO ugyek (ugyszam, ugyfelkod) VALUES (?, ?)",
                        {numbers[i], i % 7 == 0 ? 99999 : (i * 13) % 300 + 1}));
    // init() drops tables only, so the view of an earlier test may still be there.
    d.execute(Query("DROP VIEW IF EXISTS nevek"));
    d.execute(Query("CREATE VIEW nevek AS SELECT ukod, unev1 FROM ugyfelek"));
    d.commit();
}

// Each cell as text, a Null told apart from an empty text; letter case folded where the
// order ignores it.
QStringList cells(const QList<QVariantList> &rows, int c, bool fold)
{
    QStringList out;
    for (const QVariantList &r : rows)
        out << (r.value(c).isNull() ? QStringLiteral("<null>") : fold ? r.value(c).toString().toLower() : r.value(c).toString());
    return out;
}

// The values are kept as QVariant and not turned into text, so that cells() can still tell a Null
// from an empty name.
QList<QVariantList> modelRows(const QueryModel &m)
{
    QList<QVariantList> out;
    for (int r = 0; r < m.rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < m.columnCount(); ++c)
            row << m.data(m.index(r, c));
        out << row;
    }
    return out;
}

// The keys of an ordered list, as the database holds them now.
QList<qlonglong> keysInOrder(Database &d, const QString &sql)
{
    QList<qlonglong> out;
    for (const QVariantList &r : d.select(Query(sql)).rows)
        out << r.value(0).toLongLong();
    return out;
}

// The numbers are padded to four digits, so that up to 10000 rows the order of the texts is that
// of the numbers, and the row "n0320" is row 320. n must not be a multiple of 7919, or names would
// repeat. For n = 640 the second row stored is 7919 % 640 = 239, "n0239".
void addNumberedClients(Database &d, int n)
{
    d.beginTransaction();
    // Stored out of order: only the list's ORDER BY puts them in order.
    for (int i = 0; i < n; ++i)
        d.execute(Query("INSERT INTO ugyfelek (unev1) VALUES (?)",
                        {QStringLiteral("n%1").arg((i * 7919) % n, 4, 10, QLatin1Char('0'))}));
    d.commit();
}

// Leaves the order of equal names open, as the lists of the program may.
const QString kByName = QStringLiteral("SELECT ukod, unev1 FROM ugyfelek ORDER BY unev1");
// The same list with ties settled by ukod, which gives one definite order to compare the pages
// with.
const QString kByNameTotal = QStringLiteral("SELECT ukod FROM ugyfelek ORDER BY unev1, ukod");

// How many of this process's open files are the file.
int openHandles(const QString &path)
{
    // The links under /proc/self/fd name the resolved path, so the path looked for has to be
    // resolved too; a temporary folder reached through a symbolic link would never match
    // otherwise. The file has to exist, since the canonical path of a missing one is empty. This
    // works on Linux only.
    const QString target = QFileInfo(path).canonicalFilePath();
    int n = 0;
    for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget() == target)
            ++n;
    return n;
}

} // namespace

// byKey is what readsByKey() has to answer: true where the next page can be read after the key of
// the last row, false where pages are read by position. In order, {1, 2, 0} means that columns 1
// and 2 must agree row by row and that column 0 identifies the row.
void TestQueryModel::readsInTheListsOwnOrder_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("params");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QList<int>>("order"); // the columns that show the order, the row's key last

    QTest::newRow("names with ties and nulls") << "SELECT ukod, unev1, unev2 FROM ugyfelek ORDER BY unev1" << QVariantList{}
                                               << true << QList<int>{1, 0};
    QTest::newRow("case numbers of equal value")
        << "SELECT ugyszam, val(ugyek.ugyszam) AS v, unev1 FROM ugyek INNER JOIN ugyfelek ON ugyek.ugyfelkod = "
           "ugyfelek.ukod ORDER BY val(ugyek.ugyszam), ugyek.ugyszam;"
        << QVariantList{} << true << QList<int>{1, 0};
    QTest::newRow("descending, nulls last") << "SELECT ukod, unev2, unev1 FROM ugyfelek ORDER BY unev2 DESC, unev1"
                                            << QVariantList{} << true << QList<int>{1, 2, 0};
    QTest::newRow("narrowed by a prefix")
        << "SELECT ukod, unev1 FROM ugyfelek WHERE substr(unev1, 1, ?) = ? COLLATE HU ORDER BY unev1"
        << QVariantList{1, QStringLiteral("k")} << true << QList<int>{1, 0};
    QTest::newRow("a table as it is stored") << "SELECT * FROM ugyfelek" << QVariantList{} << true << QList<int>{0};
    QTest::newRow("a value bound in the columns")
        << "SELECT ukod, unev1 || ? AS nev, unev1 FROM ugyfelek WHERE ukod > ? ORDER BY unev1"
        << QVariantList{QStringLiteral("!"), 10} << true << QList<int>{2, 0};
    QTest::newRow("a table named otherwise") << "SELECT c.ukod, c.unev1 FROM ugyfelek AS c ORDER BY c.unev1"
                                             << QVariantList{} << true << QList<int>{1, 0};
    QTest::newRow("cases whose client is missing")
        << "SELECT ugyek.ugyszam, ugyfelek.unev1 FROM ugyek LEFT JOIN ugyfelek ON ugyek.ugyfelkod = ugyfelek.ukod "
           "ORDER BY ugyfelek.unev1"
        << QVariantList{} << true << QList<int>{1, 0};
    // Read by position, as before.
    QTest::newRow("grouped") << "SELECT ukod % 100 AS k, count(*) FROM ugyfelek GROUP BY ukod % 100 ORDER BY k"
                             << QVariantList{} << false << QList<int>{0};
    // A bound value inside the ORDER BY rules out reading by key, whereas the values bound in the
    // columns or the WHERE of the rows above do not.
    QTest::newRow("a value bound in the order") << "SELECT ukod, unev1 FROM ugyfelek ORDER BY substr(unev1, ?), ukod"
                                                << QVariantList{2} << false << QList<int>{0};
    // The 2 stands for the second column of the result, so the order does not name a stored field.
    QTest::newRow("ordered by column number") << "SELECT ukod, unev1 FROM ugyfelek ORDER BY 2" << QVariantList{} << false
                                              << QList<int>{1, 0};
    QTest::newRow("distinct") << "SELECT DISTINCT unev2, ukod FROM ugyfelek ORDER BY ukod" << QVariantList{} << false
                              << QList<int>{1};
    QTest::newRow("a view") << "SELECT * FROM nevek ORDER BY unev1" << QVariantList{} << false << QList<int>{1, 0};
    // SQLite takes a bare name in ORDER BY for the result column first, so this list is in the
    // order of the upper-case text and not of the stored unev1.
    QTest::newRow("a result named as a column") << "SELECT ukod, upper(unev1) AS unev1 FROM ugyfelek ORDER BY unev1"
                                                << QVariantList{} << false << QList<int>{1, 0};
    QTest::newRow("that result inside the order")
        << "SELECT ukod, upper(unev2) AS unev1 FROM ugyfelek ORDER BY coalesce(unev1, 'x')" << QVariantList{} << false
        << QList<int>{1, 0};
}

// Every row once, in the list's order, whichever page is read first: pages read after
// the key of the page before, or after the page boundaries the count found.
void TestQueryModel::readsInTheListsOwnOrder()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, params);
    QFETCH(bool, byKey);
    QFETCH(QList<int>, order);
    addTiesAndNulls(d());
    // The same query read in one go, without the model, is the measure for everything below.
    const QList<QVariantList> expected = d().select(Query(sql, params)).rows;
    // More than one page, or no second page would ever be read. The shortest list is the one
    // narrowed to "k", with 34 + 33 = 67 rows.
    QVERIFY(expected.size() > 64);

    QueryModel model(&d());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    tester.setUseFetchMore(false);
    // Set up before setQuery(), so that a count finished inside that call is not missed.
    QSignalSpy counted(&model, &QueryModel::counted);
    model.setQuery(Query(sql, params));
    QCOMPARE(model.readsByKey(), byKey);
    // The count may still be going on when setQuery() returns; this runs the event loop until the
    // length is known.
    QTRY_VERIFY(!model.canFetchMore());
    QCOMPARE(counted.size(), 1);
    QCOMPARE(model.rowCount(), expected.size());
    // From the end to the start first: no page is read after the one before it.
    for (int r = model.rowCount() - 1; r >= 0; r -= 64)
        (void)model.data(model.index(r, 0));
    const QList<QVariantList> shown = modelRows(model);
    // Lets anything the reading has queued happen while the tester is still attached.
    QCoreApplication::processEvents();

    const int key = order.last();
    QStringList shownKeys = cells(shown, key, false), expectedKeys = cells(expected, key, false);
    // A set drops repeated keys, so equal sizes mean that no row is shown twice. The sorted
    // comparison after it shows that none is missing or foreign.
    QCOMPARE(QSet<QString>(shownKeys.cbegin(), shownKeys.cend()).size(), shownKeys.size());
    std::sort(shownKeys.begin(), shownKeys.end());
    std::sort(expectedKeys.begin(), expectedKeys.end());
    QCOMPARE(shownKeys, expectedKeys);
    // Ties may stand in any order among themselves; the order's own values may not.
    for (int c : order.mid(0, order.size() - 1))
        QCOMPARE(cells(shown, c, true), cells(expected, c, true));
    // Here the key is the whole order, so there are no ties and the keys have to agree in place,
    // not just as a set.
    if (order.size() == 1)
        QCOMPARE(cells(shown, key, false), cells(expected, key, false));
}

// The test reads rows 256 to 447, which are pages 4 to 6. As the names are numbered from 0,
// "n0319" is the last row of page 4 and "n0320" the first of page 5; the changes are placed around
// that seam.
void TestQueryModel::pagesStayJoinedWhileOthersWrite_data()
{
    QTest::addColumn<QStringList>("change");
    QTest::newRow("a row added before the page held") << QStringList{"INSERT INTO ugyfelek (unev1) VALUES ('n0300a')"};
    QTest::newRow("a row deleted before it") << QStringList{"DELETE FROM ugyfelek WHERE unev1 = 'n0300'"};
    QTest::newRow("the last row of the page before deleted") << QStringList{"DELETE FROM ugyfelek WHERE unev1 = 'n0319'"};
    // Equal to "n0319" where letter case is ignored, so only the higher ukod of the later row puts
    // it second.
    QTest::newRow("a row equal to that last row added") << QStringList{"INSERT INTO ugyfelek (unev1) VALUES ('N0319')"};
    QTest::newRow("a row added into the page held") << QStringList{"INSERT INTO ugyfelek (unev1) VALUES ('n0330a')"};
    QTest::newRow("rows deleted across pages") << QStringList{"DELETE FROM ugyfelek WHERE unev1 BETWEEN 'n0250' AND 'n0330'"};
    QTest::newRow("rows added and deleted") << QStringList{"INSERT INTO ugyfelek (unev1) VALUES ('n0257b')",
                                                           "DELETE FROM ugyfelek WHERE unev1 = 'n0400'",
                                                           "INSERT INTO ugyfelek (unev1) VALUES ('n0290x')"};
}

// Another workstation writes while the list is shown: the rows read next join the rows
// held without a row shown twice or left out. A page held shows the list as it was read.
void TestQueryModel::pagesStayJoinedWhileOthersWrite()
{
    QFETCH(QStringList, change);
    addNumberedClients(d(), 640);
    // Taken before the other connection writes, as the pages already held go on showing this
    // state.
    const QList<qlonglong> before = keysInOrder(d(), kByNameTotal);
    QueryModel model(&d());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    tester.setUseFetchMore(false);
    model.setQuery(Query(kByName));
    QVERIFY(model.readsByKey());
    QTRY_VERIFY(!model.canFetchMore());
    // Pages 5 and 6 are held, read after the boundaries the count found.
    (void)model.data(model.index(5 * 64, 0));
    (void)model.data(model.index(6 * 64, 0));

    // The change comes after pages 5 and 6 were read and before page 4 is asked for, so rows of
    // the new state have to be joined to rows of the old one.
    auto other = another();
    for (const QString &sql : change)
        other->execute(Query(sql));

    QList<qlonglong> shown;
    for (int r = 4 * 64; r < 7 * 64; ++r)
        shown << model.data(model.index(r, 0)).toLongLong();
    QCoreApplication::processEvents();
    const QList<qlonglong> after = keysInOrder(d(), kByNameTotal);
    // No key comes up twice among the 192 rows read.
    QCOMPARE(QSet<qlonglong>(shown.cbegin(), shown.cend()).size(), shown.size());
    // Each row shown follows the one before it as the list stood before the change or after it.
    auto follows = [](const QList<qlonglong> &list, qlonglong a, qlonglong b) {
        // True only if b stands directly after a. A key that is not in the list has index -1 and
        // gives false.
        const qsizetype i = list.indexOf(a);
        return i >= 0 && i + 1 < list.size() && list[i + 1] == b;
    };
    // Either list will do for a pair, because the seam joins two states. With "n0319" deleted,
    // "n0318" is followed by "n0320": wrong in the list before the change, right in the one after
    // it.
    for (int i = 1; i < shown.size(); ++i)
        QVERIFY2(follows(before, shown[i - 1], shown[i]) || follows(after, shown[i - 1], shown[i]),
                 qPrintable(QStringLiteral("row %1 after row %2").arg(shown[i]).arg(shown[i - 1])));
}

// "n0630" to "n0639" are ten rows, so 630 of the 640 remain. The names beginning with o sort after
// all the others and make the list 643 rows long.
void TestQueryModel::theEndMovesWithOthersWrites_data()
{
    QTest::addColumn<QStringList>("change");
    QTest::addColumn<int>("rows");
    QTest::newRow("rows deleted at the end") << QStringList{"DELETE FROM ugyfelek WHERE unev1 >= 'n0630'"} << 630;
    QTest::newRow("rows added at the end") << QStringList{"INSERT INTO ugyfelek (unev1) VALUES ('o1')",
                                                          "INSERT INTO ugyfelek (unev1) VALUES ('o2')",
                                                          "INSERT INTO ugyfelek (unev1) VALUES ('o3')"}
                                           << 643;
}

// The end of a counted list read after others wrote: the grid ends where the list ends now.
void TestQueryModel::theEndMovesWithOthersWrites()
{
    QFETCH(QStringList, change);
    QFETCH(int, rows);
    addNumberedClients(d(), 640);
    QueryModel model(&d());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    tester.setUseFetchMore(false);
    model.setQuery(Query(kByName));
    QTRY_VERIFY(!model.canFetchMore());
    auto other = another();
    for (const QString &sql : change)
        other->execute(Query(sql));

    (void)model.data(model.index(639, 0));
    // Gives the model a turn of the event loop to take in the end it met while reading the former
    // last row.
    QCoreApplication::processEvents();
    // Rows added at the end are learnt by fetching, as a view scrolled down would do.
    while (model.canFetchMore())
        model.fetchMore();
    QCOMPARE(model.rowCount(), rows);
    const QList<qlonglong> now = keysInOrder(d(), kByNameTotal);
    QList<qlonglong> tail;
    // The last 20 rows are where a wrong end would show: "n0610" to "n0629" after the deletion,
    // and "n0623" to "n0639" with the three new names after the insertion.
    for (int r = rows - 20; r < rows; ++r)
        tail << model.data(model.index(r, 0)).toLongLong();
    QCOMPARE(tail, now.mid(now.size() - 20));
}

// A list run again on a file nobody wrote to keeps its count: the scroll bar is right at
// once. A write of this connection or of another one has it counted again.
void TestQueryModel::runAgainOnAnUnchangedFile()
{
    addNumberedClients(d(), 640);
    QueryModel model(&d());
    model.setQuery(Query(kByName));
    QTRY_VERIFY(!model.canFetchMore());
    model.setQuery(Query(kByName));
    // No waiting here: the length has to be known as soon as setQuery() returns, which is only
    // possible if the earlier count was kept.
    QCOMPARE(model.rowCount(), 640);
    QVERIFY(!model.canFetchMore());

    d().execute(Query("INSERT INTO ugyfelek (unev1) VALUES ('z')"));
    model.refresh();
    // The length is open again directly after refresh(), so the count from before the write was
    // not used.
    QVERIFY(model.canFetchMore());
    QTRY_COMPARE(model.rowCount(), 641);
    QCOMPARE(model.data(model.index(640, 1)).toString(), QStringLiteral("z"));

    // The second connection lasts for this statement only and leaves nothing but its write, which
    // the model has to notice without being told.
    another()->execute(Query("DELETE FROM ugyfelek WHERE unev1 = 'n0000'"));
    model.refresh();
    QVERIFY(model.canFetchMore());
    QTRY_COMPARE(model.rowCount(), 640);
    // The deleted row was the first of the list, so the next name has moved up to the top.
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("n0001"));
}

// A backup closes the database and copies its file: no connection of the count may
// still hold it then.
void TestQueryModel::closingTheDatabaseStopsTheCount()
{
    // A file of its own, because the test closes the database and the shared one is needed by the
    // others.
    const QString path = m_dir.filePath(QStringLiteral("Nagy.mdb"));
    auto big = Database::create(path, db::Account{m_dir.filePath(QStringLiteral("nagy.mdw")), QStringLiteral("Dorvanek"),
                                                  QStringLiteral("jelszo")});
    makeTables(*big);
    // So many rows that the count is still going on when setQuery() returns; the check of
    // canFetchMore() below confirms it. Names from 10000 on have five digits and no longer sort by
    // number, but only the first row is looked at.
    addNumberedClients(*big, 30000);
    auto model = std::make_unique<QueryModel>(big.get());
    model->setQuery(Query(kByName));
    QVERIFY(model->canFetchMore());
    // Closed while the model is alive and its count unfinished: close() has to return with every
    // connection to the file gone, the one doing the counting included.
    big->close();
    QCOMPARE(openHandles(path), 0);
    // The list stays as far as it was read; what cannot be read shows empty.
    QCOMPARE(model->rowCount(), 64);
    QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("n0000"));
    // Asking for more of a closed database must neither throw nor leave the end open: the list
    // counts as finished, so a view stops asking.
    model->fetchMore();
    QVERIFY(!model->canFetchMore());
    // The database goes first on purpose of the test: the model has to be destroyed without
    // needing the database it was given.
    big.reset();
    model.reset();
}

QTEST_MAIN(TestQueryModel)
#include "tst_querymodel.moc"

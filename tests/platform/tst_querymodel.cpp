#include "Database.h"
#include "GridLayout.h"
#include "QueryModel.h"

#include <QAbstractItemModelTester>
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

QStringList column(Database &d, const QString &sql, const QVariantList &params = {})
{
    QStringList out;
    for (const QVariantList &row : d.select(Query(sql, params)).rows)
        out << row.value(0).toString();
    return out;
}

QStringList modelColumn(const QueryModel &m, int c)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, c)).toString();
    return out;
}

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
    std::unique_ptr<Database> m_db;
    Database &d() { return *m_db; }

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
};

void TestQueryModel::initTestCase()
{
    m_db = Database::create(m_dir.filePath(QStringLiteral("Kalvora.mdb")),
                            db::Account{m_dir.filePath(QStringLiteral("vemtar.mdw")), QStringLiteral("Dorvanek"),
                                        QStringLiteral("jelszo")});
}

void TestQueryModel::init()
{
    d().rollback();
    d().beginTransaction();
    for (const QString &t : d().tables())
        d().execute(Query(QStringLiteral("DROP TABLE ") + db::quoteIdentifier(t)));
    makeTables(d());
    d().commit();
}

void TestQueryModel::passesTheModelTester()
{
    addClients(d(), {"Kiss", "Nagy", "Kovács"});
    QueryModel model(&d());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setQuery(Query("SELECT ukod, unev1, unev2 FROM ugyfelek ORDER BY unev1"));
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("unev1"));

    model.setWriteTarget(QStringLiteral("ugyfelek"), QStringLiteral("ukod"));
    QVERIFY(model.setData(model.index(0, 2), QStringLiteral("új")));
    QVERIFY(model.submitRow(0));
    QVERIFY(model.setData(model.index(1, 2), QStringLiteral("elvetett")));
    model.revertRow(1);
    QVERIFY(model.setHeaderData(1, Qt::Horizontal, QStringLiteral("Név")));
    model.refresh();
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
        const int k = (i * 7919) % n;
        d().execute(Query("INSERT INTO ugyek (ugyszam, ugyfelkod) VALUES (?, ?)", {QStringLiteral("%1/2020").arg(k), k}));
    }
    d().commit();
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
    QCOMPARE(model.data(model.index(n - 1, 0)).toString(), expected(n - 1));
    QCOMPARE(model.data(model.index(0, 0)).toString(), expected(0));

    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 0; r < n; ++r)
            QCOMPARE(model.data(model.index(r, 0)).toString(), expected(r));
        QVERIFY2(model.cachedRows() < n, qPrintable(QString::number(model.cachedRows())));
    }
    // Jumps back and forth, as a scroll bar dragged about does.
    for (int r : {4999, 0, 2500, 129, 4000, 127, 128, 3333, 1})
        QCOMPARE(model.data(model.index(r, 0)).toString(), expected(r));
    QVERIFY(!model.data(model.index(n, 0)).isValid());
}

void TestQueryModel::boundValuesAreOnlyText_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("quote") << "O'B" << QStringList{"O'Brien"};
    QTest::newRow("statement after a quote") << "x'; DROP TABLE ugyfelek; --" << QStringList{"x'; DROP TABLE ugyfelek; --"};
    QTest::newRow("percent") << "100%" << QStringList{"100% biztos"};
    QTest::newRow("underscore") << "a_b" << QStringList{"a_b"};
    QTest::newRow("semicolon") << "pont;vessző" << QStringList{"pont;vessző"};
    QTest::newRow("double quote") << "\"Idézet\"" << QStringList{"\"idézet\" Kft."};
}

void TestQueryModel::boundValuesAreOnlyText()
{
    QFETCH(QString, prefix);
    QFETCH(QStringList, found);
    addClients(d(), {"O'Brien", "OBrien", "x'; DROP TABLE ugyfelek; --", "x", "100% biztos", "1000 Ft", "a_b", "axb",
                     "pont;vessző", "pont", "\"idézet\" Kft.", "idézet"});
    QueryModel model(&d());
    model.setQuery(Query("SELECT unev1, ukod FROM ugyfelek WHERE substr(unev1, 1, ?) = ? COLLATE HU ORDER BY unev1",
                         {prefix.size(), prefix}));
    QCOMPARE(modelColumn(model, 0), found);
    QVERIFY(d().hasTable(QStringLiteral("ugyfelek")));
    QCOMPARE(column(d(), "SELECT count(*) FROM ugyfelek"), QStringList{"12"});
}

void TestQueryModel::writesBackByKey()
{
    addClients(d(), {"Kiss", "Nagy", "Kovács"});
    QueryModel model(&d());
    model.setQuery(Query("SELECT ukod, unev1, unev2 FROM ugyfelek ORDER BY unev1"));
    QVERIFY(!model.setData(model.index(1, 1), QStringLiteral("x")));
    QVERIFY(!(model.flags(model.index(1, 1)) & Qt::ItemIsEditable));

    model.setWriteTarget(QStringLiteral("ugyfelek"), QStringLiteral("ukod"));
    QVERIFY(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
    QVERIFY(!(model.flags(model.index(1, 0)) & Qt::ItemIsEditable));
    // Row 1 in the name order is Kovács, the third row added.
    QVERIFY(model.setData(model.index(1, 1), QStringLiteral("Kovács Éva")));
    QVERIFY(model.setData(model.index(1, 2), QStringLiteral("dr.")));
    QVERIFY(model.hasPendingEdit(1));
    QVERIFY(!model.hasPendingEdit(0));
    QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("Kovács Éva"));
    QCOMPARE(column(d(), "SELECT unev1 FROM ugyfelek ORDER BY ukod"), QStringList({"Kiss", "Nagy", "Kovács"}));

    QVERIFY(model.submitRow(1));
    QVERIFY(!model.hasPendingEdit(1));
    QCOMPARE(column(d(), "SELECT unev1 || '/' || coalesce(unev2, '-') FROM ugyfelek ORDER BY ukod"),
             QStringList({"Kiss/-", "Nagy/-", "Kovács Éva/dr."}));
    QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("Kovács Éva"));
    QCOMPARE(model.data(model.index(1, 2)).toString(), QStringLiteral("dr."));
    QVERIFY(model.submitRow(2)); // nothing changed there
}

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

    const QString tooLong(51, u'ő');
    QVERIFY(model.setData(model.index(1, 1), tooLong));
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
    QCOMPARE(failures.size(), 1);
    QCOMPARE(column(d(), "SELECT unev1 FROM ugyfelek ORDER BY ukod"), QStringList({"Kiss", tooLong.left(50)}));
}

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
    auto click = [&](int row, int col) {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(row, col)).center());
    };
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
    QCOMPARE(column(d(), "SELECT unev1 FROM ugyfelek WHERE ukod = 1"), QStringList{"Kiss"});

    click(2, 1);
    QVERIFY(!model.hasPendingEdit(0));
    QCOMPARE(column(d(), "SELECT unev1 || '/' || unev2 FROM ugyfelek WHERE ukod = 1"), QStringList{"Kiss Anna/dr."});

    // A row the database refuses stays edited in the grid.
    type(QString(51, u'x'));
    click(1, 1);
    QVERIFY(model.hasPendingEdit(2));
    QCOMPARE(model.data(model.index(2, 1)).toString(), QString(51, u'x'));
    QCOMPARE(column(d(), "SELECT unev1 FROM ugyfelek WHERE ukod = 3"), QStringList{"Kovács"});
}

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
    QCOMPARE(grid->isColumnHidden(2), true);
    QCOMPARE(grid->isColumnHidden(3), false);
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Ország"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Irányítószám"));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("irszsorszam"));
    QCOMPARE(grid->columnWidth(3), dpi);
    QCOMPARE(grid->columnWidth(1), qRound(800 * dpi / 1440.0));
    QCOMPARE(grid->columnWidth(0), qRound(dpi / 2.0));
    for (int c = 0; c < model.columnCount(); ++c)
        QCOMPARE(grid->horizontalHeader()->visualIndex(c), c);

    // Laid out again after the query runs anew, with the labels' texts of that moment.
    window.findChild<QLabel *>(QStringLiteral("sz3"))->setText(QStringLiteral("PLZ"));
    model.refresh();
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
    for (int i = 0; i < n; ++i)
        d().execute(Query("INSERT INTO ugyek (ugyszam, ugyfelkod) VALUES (?, ?)", {QStringLiteral("%1/2020").arg((i * 7919) % n), i}));
    d().commit();
    QueryModel model(&d());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The tester would fetch from inside the model's own signals; the view fetches here.
    tester.setUseFetchMore(false);
    model.setCountBudget(0);
    model.setQuery(Query("SELECT ugyszam FROM ugyek ORDER BY val(ugyszam), ugyszam"));
    QVERIFY(model.canFetchMore());
    QVERIFY(model.rowCount() > 0 && model.rowCount() <= n);
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("0/2020"));

    QTableView view;
    view.setModel(&model);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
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
    QCOMPARE(model.rowCount(), std::min(n, 3));
    QVERIFY(!model.canFetchMore());
}

QTEST_MAIN(TestQueryModel)
#include "tst_querymodel.moc"

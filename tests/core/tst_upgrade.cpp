#include "Database.h"
#include "Upgrade.h"

#include <QTemporaryDir>
#include <QTest>

using db::ColumnDef;
using db::ColumnKind;
using db::Query;

namespace {

// A database of the oldest form: no notes, dates not yet text, no default lawyer,
// no sub-numbers, no caption columns 31-39, no "hibasadat", one-character captions.
struct OldOffice {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> d;

    explicit OldOffice(int settingsRows = 1)
    {
        d = db::Database::create(dir.filePath("Kalvora.mdb"), {dir.filePath("vemtar.mdw"), "Dorvanek", "pw"});
        d->createTable("Ugyek", {ColumnDef::text("ugyszam", 10), ColumnDef::whole("ugyfelkod"), ColumnDef::date("kezdet"),
                                 ColumnDef::date("zaras"), ColumnDef::text("megjegyzes", 250)},
                       {{"primarykey", {"ugyszam"}, true}});
        d->createTable("felhasznalo", {ColumnDef::text("felhnev", 50), ColumnDef::text("loginnev", 50),
                                       ColumnDef::text("jelszo", 255), ColumnDef::whole("felhnyelv"),
                                       ColumnDef::text("felhjog", 20)});
        d->createTable("parameterek", {ColumnDef::yesNo("kelllogon"), ColumnDef::whole("alapnyelv")});
        QList<ColumnDef> captions{ColumnDef::text("felirkod", 50)};
        for (int l = 1; l <= 3; ++l)
            for (int n = 1; n <= 30; ++n)
                captions << ColumnDef::text(QStringLiteral("%1sz%2").arg(l).arg(n), 255);
        d->createTable("Felirat", captions, {{"primarykey", {"felirkod"}, true}});
        d->createTable("uzenetek", {ColumnDef::text("uzenkod", 50), ColumnDef::text("uzen1", 255),
                                    ColumnDef::text("uzen2", 255), ColumnDef::text("uzen3", 255)},
                       {{"uzenind", {"uzenkod"}, true}});
        for (int i = 0; i < settingsRows; ++i)
            d->execute(Query("INSERT INTO parameterek VALUES (0, 1)"));
        d->execute(Query("INSERT INTO Ugyek (ugyszam, ugyfelkod, kezdet, zaras, megjegyzes) VALUES "
                         "('1/2019', 1, '2019.03.05', '2019.12.01', 'a'), ('2/2019', 1, 20200101, NULL, 'b')"));
        d->execute(Query("INSERT INTO uzenetek VALUES ('nincsjog', 'Nincs jog', 'Kein Recht', 'No right')"));
        // The case window's row is stored as "ugyek": the upgrade addresses it both ways.
        d->execute(Query("INSERT INTO Felirat (felirkod, [1sz27], [1sz28], [1sz29], [2sz27]) VALUES "
                         "('ugyek', ' ', 'x', 'Saját alszám', 'Ende:')"));
        d->execute(Query("INSERT INTO Felirat (felirkod, [1sz17], [1sz18]) VALUES ('users', 'P', 'Mentés ok')"));
        d->execute(Query("INSERT INTO Felirat (felirkod, [1sz1]) VALUES ('Alap', 'Főmenü')"));
    }

    QStringList columnNames(const QString &table) const
    {
        QStringList out;
        for (const ColumnDef &c : d->columns(table))
            out << c.name;
        return out;
    }
    ColumnDef column(const QString &table, const QString &name) const
    {
        for (const ColumnDef &c : d->columns(table))
            if (c.name == name)
                return c;
        return {};
    }
    QVariant cell(const QString &sql) const
    {
        const auto r = d->select(Query(sql));
        return r.rows.isEmpty() ? QVariant() : r.rows.first().value(0);
    }
    // Everything the file holds: its structure and every row.
    QStringList dump() const
    {
        QStringList out;
        for (const auto &r : d->select(Query("SELECT type, name, sql FROM sqlite_master ORDER BY name")).rows)
            out << r.value(0).toString() + "|" + r.value(1).toString() + "|" + r.value(2).toString();
        for (const QString &t : d->tables())
            for (const auto &r : d->select(Query(QStringLiteral("SELECT * FROM %1").arg(db::quoteIdentifier(t)))).rows) {
                QStringList cells;
                for (const QVariant &v : r)
                    cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
                out << t + ":" + cells.join("|");
            }
        return out;
    }
    void upgrade()
    {
        db::Recordset scratch;
        core::adatbazisfrissit(*d, scratch);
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
    void datesThatDoNotFitStayWhereTheyAre();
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
    QVERIFY(o.cell("SELECT zaras FROM ugyek WHERE ugyszam='1/2019'").isNull());
    QCOMPARE(o.columnNames("Ugyek"),
             (QStringList{"ugyszam", "ugyfelkod", "megjegyzes", "feljegyzes", "kezdete", "kezdet", "zaras"}));
    // 3. default lawyer
    QCOMPARE(o.column("felhasznalo", "alapugyv").size, 50);
    // 4. sub-numbers: the make-table row, then the four columns in order
    QCOMPARE(o.columnNames("alszamok"), (QStringList{"xx", "fougyszam", "alugyszam", "aldatum", "almegjegyz"}));
    QCOMPARE(o.column("alszamok", "fougyszam").size, 10);
    QCOMPARE(o.column("alszamok", "almegjegyz").size, 250);
    QCOMPARE(o.cell("SELECT count(*) FROM alszamok").toInt(), 1);
    QCOMPARE(o.cell("SELECT xx FROM alszamok").toInt(), 1);
    QVERIFY(o.cell("SELECT fougyszam FROM alszamok").isNull());
    // 5. caption columns 31 to 39, language by language, each Text 20
    const QStringList names = o.columnNames("felirat");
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
    QCOMPARE(o.cell("SELECT uzen1 FROM uzenetek WHERE uzenkod='hibasadat'").toString(), QStringLiteral("régi"));
}

void TestUpgrade::columnDifferingInCaseOnly()
{
    OldOffice o;
    o.d->addColumn("Ugyek", ColumnDef::memo("Feljegyzes"));
    o.upgrade();
    QVERIFY(o.columnNames("Ugyek").contains("Feljegyzes"));
    QVERIFY(!o.columnNames("Ugyek").contains("feljegyzes"));
}

void TestUpgrade::emptySettingsTable()
{
    OldOffice o(0);
    o.upgrade();
    QCOMPARE(o.columnNames("alszamok"), (QStringList{"xx", "fougyszam", "alugyszam", "aldatum", "almegjegyz"}));
    QCOMPARE(o.cell("SELECT count(*) FROM alszamok").toInt(), 0);
    QCOMPARE(o.cell("SELECT count(*) FROM uzenetek WHERE uzenkod='hibasadat'").toInt(), 0);
}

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

void TestUpgrade::datesThatDoNotFitStayWhereTheyAre()
{
    OldOffice o;
    // A start date the new Text 15 column cannot hold: the copy fails, and kezdet must not be dropped.
    o.d->execute(Query("UPDATE ugyek SET kezdet = '2019-03-05 00:00:00.000' WHERE ugyszam='1/2019'"));
    o.upgrade();
    QCOMPARE(o.cell("SELECT kezdet FROM ugyek WHERE ugyszam='1/2019'").toString(), QStringLiteral("2019-03-05 00:00:00.000"));
    QVERIFY(!o.columnNames("Ugyek").contains("kezdete"));
    QCOMPARE(o.column("Ugyek", "feljegyzes").kind, ColumnKind::Memo); // the other steps still ran
    // Once the value is mended, the next open converts.
    o.d->execute(Query("UPDATE ugyek SET kezdet = '2019.03.05' WHERE ugyszam='1/2019'"));
    o.upgrade();
    QCOMPARE(o.column("Ugyek", "kezdet").kind, ColumnKind::Text);
    QCOMPARE(o.cell("SELECT kezdet FROM ugyek WHERE ugyszam='1/2019'").toString(), QStringLiteral("2019.03.05"));
}

QTEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"

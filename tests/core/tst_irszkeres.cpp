/*
 * Checks core::irszamkeres, which answers the irsz value stored for a country and a place. Each
 * test builds its own Office, whose constructor opens the database and inserts the same set of
 * irsz rows, then calls find() and compares the answer. The list boxes.shown tells the tests
 * whether a message box came up: an unknown place or a failed query answers an empty string
 * without one, while an empty country brings exactly one.
 */
#include "Captions.h"
#include "DatabaseOpen.h"
#include "IrszKeres.h"
#include "TestOffice.h"

#include <QTest>

using test::TestOffice;

namespace {

// The constructor stops the run with qFatal because a failed QVERIFY would only return from the
// constructor, and the test would go on without an open database.
struct Office : TestOffice {
    Office()
    {
        if (core::adatmegnyit(program()) != core::OpenResult::Opened)
            qFatal("the test office does not open");
        // Győr stands twice, Wien belongs to another country, and three rows hold quotes, a
        // comment mark or LIKE wildcards.
        const QList<QStringList> rows{
            {QStringLiteral("Magyarország"), QStringLiteral("Budapest"), QStringLiteral("1011")},
            {QStringLiteral("Magyarország"), QStringLiteral("Pécs"), QStringLiteral("7621")},
            {QStringLiteral("Magyarország"), QStringLiteral("Győr"), QStringLiteral("9021")},
            {QStringLiteral("Magyarország"), QStringLiteral("Győr"), QStringLiteral("9022")},
            {QStringLiteral("Magyarország"), QStringLiteral("Tóth' \"falu\"; --"), QStringLiteral("9999")},
            {QStringLiteral("Magyarország"), QStringLiteral("a%_b\\"), QStringLiteral("1234")},
            {QStringLiteral("Ausztria"), QStringLiteral("Wien"), QStringLiteral("1010")},
            {QStringLiteral("O'Hara \"Land\""), QStringLiteral("Ödenburg"), QStringLiteral("7000")},
        };
        // The values are bound, so quotes and "--" reach the table as plain text.
        for (const QStringList &r : rows)
            program().database()->execute(
                db::Query(QStringLiteral("INSERT INTO irsz (Orszag, Hely, IRSZ) VALUES (?, ?, ?)"), {r[0], r[1], r[2]}));
    }
    QString find(const QString &orszag, const QString &hely) { return core::irszamkeres(program(), orszag, hely); }
};

} // namespace

class TestIrszKeres : public QObject {
    Q_OBJECT
private slots:
    void lookup_data();
    void lookup();
    void severalRowsOfOnePlace();
    void emptyCountryAsksForIt_data();
    void emptyCountryAsksForIt();
    void failureGivesNothing();
};

void TestIrszKeres::lookup_data()
{
    QTest::addColumn<QString>("orszag");
    QTest::addColumn<QString>("hely");
    QTest::addColumn<QString>("irsz");

    QTest::newRow("as stored") << "Magyarország" << "Budapest" << "1011";
    QTest::newRow("small letters") << "magyarország" << "budapest" << "1011";
    QTest::newRow("capital accented letters") << "MAGYARORSZÁG" << "PÉCS" << "7621";
    // The comparison folds letter case but not accents: "PÉCS" finds Pécs, "Pecs" does not.
    QTest::newRow("accents are kept") << "Magyarország" << "Pecs" << "";
    QTest::newRow("quotes and a comment in the place") << "Magyarország" << "tóth' \"FALU\"; --" << "9999";
    QTest::newRow("quotes in the country") << "o'hara \"land\"" << "ödenburg" << "7000";
    QTest::newRow("wildcards are letters") << "Magyarország" << "a%_b\\" << "1234";
    QTest::newRow("a wildcard matches nothing else") << "Magyarország" << "%" << "";
    QTest::newRow("a prefix is not the place") << "Magyarország" << "Buda" << "";
    // Pasted into the SQL text, this country would turn the condition into one that is true for
    // any row.
    QTest::newRow("quote trick in the country") << "x' OR '1'='1" << "Budapest" << "";
    QTest::newRow("quote trick in the place") << "Magyarország" << "x' OR Hely <> '" << "";
    QTest::newRow("place of another country") << "Magyarország" << "Wien" << "";
    QTest::newRow("country without rows") << "Szlovákia" << "Budapest" << "";
    QTest::newRow("empty place") << "Magyarország" << "" << "";
    // One space is not an empty country, so it is looked up, finds nothing and brings no box.
    QTest::newRow("a space is a country") << " " << "Budapest" << "";
}

void TestIrszKeres::lookup()
{
    QFETCH(QString, orszag);
    QFETCH(QString, hely);
    QFETCH(QString, irsz);
    Office o;
    QCOMPARE(o.find(orszag, hely), irsz);
    QVERIFY(o.boxes.shown.isEmpty());
}

void TestIrszKeres::severalRowsOfOnePlace()
{
    Office o;
    const QString found = o.find(QStringLiteral("Magyarország"), QStringLiteral("győr"));
    // Two rows match and either one is a right answer, so the test does not fix their order.
    QVERIFY2(found == QLatin1String("9021") || found == QLatin1String("9022"), qPrintable(found));
    QVERIFY(o.boxes.shown.isEmpty());
}

void TestIrszKeres::emptyCountryAsksForIt_data()
{
    QTest::addColumn<QString>("hely");
    QTest::newRow("a place of the register") << "Budapest";
    // With both values empty the missing country is still what gets reported.
    QTest::newRow("no place") << "";
}

void TestIrszKeres::emptyCountryAsksForIt()
{
    QFETCH(QString, hely);
    Office o;
    QCOMPARE(o.find(QString(), hely), QString());
    QCOMPARE(o.boxes.shown.size(), 1);
    QCOMPARE(o.boxes.shown[0].style, ui::BoxStyle::Information);
    QCOMPARE(o.boxes.shown[0].text, core::uzenet(o.program(), QStringLiteral("nincsorsz")));
    // Two empty texts would also compare equal above, so the message must have content.
    QVERIFY(!o.boxes.shown[0].text.isEmpty());
}

void TestIrszKeres::failureGivesNothing()
{
    Office o;
    // Dropped after the constructor has filled it, so the lookup itself is what fails.
    o.program().database()->execute(db::Query(QStringLiteral("DROP TABLE irsz")));
    QCOMPARE(o.find(QStringLiteral("Magyarország"), QStringLiteral("Budapest")), QString());
    QVERIFY(o.boxes.shown.isEmpty());
    // The failed lookup must not leave an error file in the program folder either.
    QVERIFY(!QFile::exists(o.programFolder() + QStringLiteral("/hiba.txt")));
}

QTEST_GUILESS_MAIN(TestIrszKeres)
#include "tst_irszkeres.moc"

/*
 * Checks the number kalvora_val reads from the start of a text, one table row per text. Blanks,
 * tabs and line feeds are skipped even between digits, reading stops at the first character that
 * cannot continue the number, and a text without a number gives 0.
 */
#include "kalvora_sqlite.h"

#include <QTest>

class TestVal : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
};

void TestVal::reads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("plain") << "123" << 123.0;
    QTest::newRow("case number with year") << "12/2019" << 12.0;
    QTest::newRow("blanks inside the number") << "12 34/2019" << 1234.0;
    QTest::newRow("tab and line feed inside") << "1\t2\n3x" << 123.0;
    QTest::newRow("leading blanks") << "   42abc" << 42.0;
    QTest::newRow("letters after") << "12abc" << 12.0;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("negative") << "-7.5" << -7.5;
    QTest::newRow("sign then blank") << "- 3" << -3.0;
    QTest::newRow("second point ends it") << "1.2.3" << 1.2;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("exponent with D") << "2D2" << 200.0;
    QTest::newRow("exponent without digits") << "5e" << 5.0;
    // 15E-1 is 15 × 0.1 = 1.5, and the x ends the reading.
    QTest::newRow("exponent sign") << "15E-1x" << 1.5;
    QTest::newRow("hex") << "&H1F" << 31.0;
    // Four hex digits are read as a signed 16-bit value, so FFFF is -1, while 10000 needs more
    // bits and stays 65536.
    QTest::newRow("hex 16-bit wraps") << "&HFFFF" << -1.0;
    QTest::newRow("hex 32-bit") << "&H10000" << 65536.0;
    QTest::newRow("octal") << "&O17" << 15.0;
    QTest::newRow("ampersand alone") << "&X12" << 0.0;
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("hungarian letters after") << "7ügy" << 7.0;
}

void TestVal::reads()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // The length passed is in bytes, not characters: "7ügy" has 4 characters but 5 bytes.
    const QByteArray u = text.toUtf8();
    QCOMPARE(kalvora_val(u.constData(), static_cast<int>(u.size())), expected);
}

QTEST_APPLESS_MAIN(TestVal)
#include "tst_val.moc"

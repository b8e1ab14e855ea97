#include "Emailkuld.h"
#include "ErrorLog.h"
#include "TestOffice.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

using test::TestOffice;

class TestErrorLog : public QObject {
    Q_OBJECT
private slots:
    void firstErrorMakesTheFile();
    void appendsLinesWithTheDateOnly();
    void emptyParts();
    void unwritableLogDoesNotStopTheCaller();
};

void TestErrorLog::firstErrorMakesTheFile()
{
    TestOffice office(false);
    const QString log = office.programFolder() + "/hiba.txt";
    QVERIFY(!QFile::exists(log));
    core::hibanaplo(office.program(), "Telhivo", "telhivo", "A port nem nyitható meg");
    const QString date = QLocale::system().toString(QDate(2026, 12, 19), QLocale::ShortFormat);
    QCOMPARE(test::readFile(log),
             QStringLiteral("Dátum: %1 ** Modul: Telhivo ** Helye: telhivo ** Hiba: A port nem nyitható meg\r\n")
                 .arg(date)
                 .toUtf8());
}

void TestErrorLog::appendsLinesWithTheDateOnly()
{
    TestOffice office(false);
    const QString log = office.programFolder() + "/hiba.txt";
    test::writeFile(log, "earlier line\r\n");
    core::hibanaplo(office.program(), "UGYEK", "g5", "first");
    office.clock.time = office.clock.time.addSecs(3600);
    core::hibanaplo(office.program(), "UGYEK", "g6", "second\r\nwith a line break");
    const QList<QByteArray> lines = test::readFile(log).split('\n');
    QCOMPARE(lines.size(), 4); // three lines and the empty rest after the last line end
    QCOMPARE(lines[0], QByteArray("earlier line\r"));
    QVERIFY(lines[1].endsWith("** Helye: g5 ** Hiba: first\r"));
    QVERIFY(lines[2].endsWith("** Hiba: second with a line break\r"));
    QCOMPARE(lines[1].left(lines[1].indexOf(" ** ")), lines[2].left(lines[2].indexOf(" ** ")));
    QVERIFY(!lines[2].contains("10:30"));
}

void TestErrorLog::emptyParts()
{
    TestOffice office(false);
    core::hibanaplo(office.program(), "", "", "");
    const QByteArray line = test::readFile(office.programFolder() + "/hiba.txt");
    QVERIFY(line.endsWith(" ** Modul:  ** Helye:  ** Hiba: \r\n"));
}

// The caller (the e-mail starter without Start.exe) goes on without a box; the line is
// not lost but goes to the standard error output, and a log that can be written again
// takes the next one.
void TestErrorLog::unwritableLogDoesNotStopTheCaller()
{
    TestOffice office(false);
    const QString log = office.programFolder() + "/hiba.txt";
    // A folder in the log's place cannot be opened for appending, even by root.
    QVERIFY(QDir().mkpath(log));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("hiba\\.txt cannot be written .*Dátum: .* \\*\\* Modul: Emailkuldo "
                                                           "\\*\\* Helye: Emailkuld \\*\\* Hiba: .*Start\\.exe")));
    core::Emailkuld(office.program(), "a@b.hu", {}, {}, {});
    QVERIFY(office.boxes.shown.isEmpty());
    QVERIFY(QFileInfo(log).isDir());
    QVERIFY(QDir(log).isEmpty());

    QVERIFY(QDir().rmdir(log));
    core::Emailkuld(office.program(), "a@b.hu", {}, {}, {});
    const QList<QByteArray> lines = test::readFile(log).split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].contains("** Modul: Emailkuldo ** Helye: Emailkuld ** Hiba: "));
}

QTEST_GUILESS_MAIN(TestErrorLog)
#include "tst_errorlog.moc"

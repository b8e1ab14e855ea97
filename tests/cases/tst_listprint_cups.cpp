#include "Captions.h"
#include "PrintOffice.h"
#include "Printers.h"
#include "PrivateCups.h"

#include <QDialog>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using test::PrintOffice;
using test::PrivateCups;

namespace {

// A client name far wider than its column.
const QString kLongName = QStringLiteral("Aaaa Weöres-Wass és Társai Ügyvédi Iroda Kft.");

// The printing of the hub through Qt's printers and the real printer dialog, which
// the test accepts as a user would with its "Print" button.
struct CupsOffice : PrintOffice {
    ui::SystemPrinters system{dialogs};

    CupsOffice()
    {
        program().services().printers = &system;
        dialogs.script = [](QDialog &d) { d.accept(); };
    }
};

// What a poppler tool makes of a PDF file; the test fails when the tool is missing.
QString poppler(const QString &tool, const QStringList &args)
{
    if (QStandardPaths::findExecutable(tool).isEmpty())
        qFatal("%s is not installed (Debian package poppler-utils; ./kalvora test installs it)", qPrintable(tool));
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestListPrintCups : public QObject {
    Q_OBJECT
private slots:
    void printsThroughTheScheduler();
    void noPrinterInstalled_data();
    void noPrinterInstalled();
    void refusedJobIsAFailure();
};

// 66 clients through a private scheduler to a queue whose printer is the test's own
// port: the job arrives as a PDF of two pages with the headings, the cut name and the footers.
void TestListPrintCups::printsThroughTheScheduler()
{
    test::JobCatcher printer;
    PrivateCups cups({{QStringLiteral("kalvora-test"), printer.deviceUri()}});
    QVERIFY2(cups.problem().isEmpty(), qPrintable(cups.problem()));
    CupsOffice office;
    office.addClient({kLongName, "1011", "Budapest", "Fő utca 1."});
    office.addClients(65);
    office.start();
    office.open(1);
    office.print();

    QVERIFY2(office.boxes.shown.isEmpty(), qPrintable(office.boxes.texts().join('\n')));
    QCOMPARE(office.dialogs.shown, QStringList{"CD1"});
    const QByteArray job = printer.waitForJob(60000);
    QVERIFY2(job.startsWith("%PDF"), qPrintable(cups.errorLog()));
    const QString pdf = office.path("job.pdf");
    test::writeFile(pdf, job);
    QVERIFY(poppler("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+2\\n")));

    const QStringList pages = poppler("pdftotext", {"-enc", "UTF-8", pdf, "-"}).split(QLatin1Char('\f'));
    QCOMPARE(pages.size(), 3); // a form feed ends each page
    for (const QString &page : pages.mid(0, 2)) {
        for (const char *text : {"Ügyféllista", "Dátum: 2026.12.19", "Név", "IRSZ", "Helység", "Utca"})
            QVERIFY2(page.contains(QString::fromUtf8(text)), text);
    }
    // The reader runs blanks together; the footer's own blanks are the recorder's to check.
    QVERIFY(pages[0].contains("1 / 2"));
    QVERIFY(pages[1].contains("2 / 2"));
    QVERIFY(pages[0].contains(PrintOffice::name(64)));
    QVERIFY(!pages[0].contains(PrintOffice::name(65)));
    QVERIFY(pages[1].contains(PrintOffice::name(65)));
    // The name is cut at the end: its beginning is printed, its end is not.
    QVERIFY(pages[0].contains("Aaaa Weöres-Wass"));
    QVERIFY(!pages[0].contains("Iroda Kft."));
}

void TestListPrintCups::noPrinterInstalled_data()
{
    QTest::addColumn<bool>("scheduler");
    QTest::newRow("a scheduler without queues") << true;
    QTest::newRow("no scheduler at all") << false;
}

void TestListPrintCups::noPrinterInstalled()
{
    QFETCH(bool, scheduler);
    std::optional<PrivateCups> cups;
    if (scheduler) {
        cups.emplace(QList<PrivateCups::Queue>{});
        QVERIFY2(cups->problem().isEmpty(), qPrintable(cups->problem()));
    } else {
        PrivateCups::useServer(QDir::temp().filePath(QStringLiteral("kalvora-no-scheduler-here/cups.sock")));
    }
    CupsOffice office;
    office.addClients(3);
    office.start();
    office.open(1);
    office.print();
    QCOMPARE(office.boxes.texts(), QStringList{"nincs nyomtató telepítve"});
    QVERIFY(office.dialogs.shown.isEmpty());
}

// A queue that takes no jobs: Qt hands the document over and says nothing of the
// refusal; the program still reports it, and no job reaches the printer.
void TestListPrintCups::refusedJobIsAFailure()
{
    test::JobCatcher printer;
    PrivateCups cups({{QStringLiteral("kalvora-closed"), printer.deviceUri(), false}});
    QVERIFY2(cups.problem().isEmpty(), qPrintable(cups.problem()));
    CupsOffice office;
    office.addClients(3);
    office.start();
    office.open(1);
    office.print();
    QCOMPARE(office.dialogs.shown, QStringList{"CD1"});
    QCOMPARE(office.boxes.texts(), QStringList{core::uzenet(office.program(), "nyomhiba")});
    QVERIFY(printer.waitForJob(3000).isEmpty());
}

QTEST_MAIN(TestListPrintCups)
#include "tst_listprint_cups.moc"

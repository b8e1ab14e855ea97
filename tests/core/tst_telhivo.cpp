/*
 * Checks dialling a telephone number through a modem on a serial port: the bytes the modem
 * receives, the box shown while the port is open, the wait before that box and the log line of a
 * failed call. An Office opens the program and maps COM3 to the pseudo modem; dial() then loads a
 * Telhivo under the owner object and calls telefonhiv. What the modem got is read in the box's
 * callback, while the call is still running. Results are read back from shared state: received,
 * watched.shown, the log file and the owner's children.
 */
#include "Captions.h"
#include "DatabaseOpen.h"
#include "Telhivo.h"
#include "PseudoModem.h"
#include "TestOffice.h"

#include <QSerialPort>
#include <QSettings>
#include <QTest>

using test::TestOffice;

namespace {

using test::Modem;

// Records each box and lets a test look at the modem while the box is open.
struct WatchedBoxes : test::RecordingBoxes {
    // Runs inside show() before the base class records the box, so during the callback the box is
    // not yet in the list. It may be left empty.
    std::function<void()> whileOpen;
    ui::Answer show(ui::BoxStyle style, const QString &text) override
    {
        if (whileOpen)
            whileOpen();
        return RecordingBoxes::show(style, text);
    }
};

// The program is given the address of watched, so watched is declared before it and destroyed
// after it. The folder, dialogs and clock come from the base, which lives longer still.
struct Office : TestOffice {
    WatchedBoxes watched;
    core::Program program{programFolder(), core::Services{&watched, &dialogs, &clock}};
    QObject owner; // the calling window
    Modem modem;
    QByteArray received;

    Office()
    {
        clock.stepMs = 1000;
        // A QVERIFY would merely return from the constructor and let the test go on with an
        // unopened program; qFatal ends the run.
        if (core::adatmegnyit(program) != core::OpenResult::Opened)
            qFatal("the test office does not open");
        setPort(3, modem.device());
        // The defaults for tests that set nothing themselves: port 3, tone, no prefix. Number 6
        // then goes out as ATDT,6.
        settings(QStringLiteral("3"), 1, QVariant());
        watched.whileOpen = [this] { received = modem.receive(); };
    }
    // The UPDATE has no WHERE, so it reaches whatever rows the table has. The values are bound as
    // variants, which lets a test store a Null.
    void settings(const QVariant &modemport, const QVariant &tonepulse, const QVariant &elotag)
    {
        program.database()->execute(db::Query(QStringLiteral("UPDATE parameterek SET modemport = ?, tonepulse = ?, elotag = ?"),
                                              {modemport, tonepulse, elotag}));
    }
    // Writes for instance the key serial/com3. QSettings saves when it is destroyed at the end of
    // this method, so the file is up to date before the next call reads it.
    void setPort(int com, const QString &device)
    {
        QSettings s(programFile(), QSettings::IniFormat);
        s.setValue(QStringLiteral("serial/com%1").arg(com), device);
    }
    QString programFile() const { return programFolder() + QStringLiteral("/kalvora.conf"); }
    // Null once the window is unloaded. A loaded window is found as a direct child of owner, which
    // is how the tests tell the two states apart.
    core::Telhivo *loaded() { return owner.findChild<core::Telhivo *>(QString(), Qt::FindDirectChildrenOnly); }
    void dial(const QString &szam) { core::Telhivo::load(program, &owner)->telefonhiv(szam); }
    QList<QByteArray> logLines() const
    {
        // A text that ends in a newline splits into its lines and one empty piece. Without
        // removing it, a single log entry would count as two.
        QList<QByteArray> lines = test::readFile(programFolder() + QStringLiteral("/hiba.txt")).split('\n');
        lines.removeAll(QByteArray());
        return lines;
    }
};

} // namespace

class TestTelhivo : public QObject {
    Q_OBJECT
private slots:
    void dialCommand_data();
    void dialCommand();
    void portOpenWhileTheBoxIsOpen();
    void waitsFiveSecondsOverMidnight();
    void failures_data();
    void failures();
    void failedCallLeavesTheWindowForTheNext();
    void comPortDevice_data();
    void comPortDevice();
};

// The command is ATD, T or P, a comma, prefix, number and a carriage return. Tonepulse -1 with
// prefix 9 and number 55 gives ATDT,955; 0 selects P, while 1, -1 and Null select T. Spaces are
// sent as they stand.
void TestTelhivo::dialCommand_data()
{
    QTest::addColumn<QVariant>("tonepulse");
    QTest::addColumn<QVariant>("elotag");
    QTest::addColumn<QString>("szam");
    QTest::addColumn<QByteArray>("modemGets");

    QTest::newRow("tone, prefix 9") << QVariant(-1) << QVariant("9") << "55" << QByteArray("ATDT,955\r");
    QTest::newRow("pulse, Null prefix") << QVariant(0) << QVariant() << "123" << QByteArray("ATDP,123\r");
    QTest::newRow("number with spaces") << QVariant(1) << QVariant("06") << "1 234 5678" << QByteArray("ATDT,061 234 5678\r");
    QTest::newRow("a space is a prefix") << QVariant(1) << QVariant(" ") << "123" << QByteArray("ATDT, 123\r");
    QTest::newRow("empty prefix") << QVariant(1) << QVariant("") << "123" << QByteArray("ATDT,123\r");
    QTest::newRow("empty number") << QVariant(0) << QVariant("9") << "" << QByteArray("ATDP,9\r");
    QTest::newRow("Null tonepulse dials by tone") << QVariant() << QVariant("0") << "1" << QByteArray("ATDT,01\r");
}

void TestTelhivo::dialCommand()
{
    QFETCH(QVariant, tonepulse);
    QFETCH(QVariant, elotag);
    QFETCH(QString, szam);
    QFETCH(QByteArray, modemGets);
    Office o;
    o.settings(QStringLiteral("3"), tonepulse, elotag);
    o.dial(szam);
    QCOMPARE(o.received, modemGets);
    QCOMPARE(o.watched.shown.size(), 1);
    QVERIFY(o.logLines().isEmpty());
}

void TestTelhivo::portOpenWhileTheBoxIsOpen()
{
    Office o;
    const QDateTime start = o.clock.time;
    bool openDuringBox = false;
    QDateTime boxTime;
    // Replaces the callback set by Office, so it has to read the modem itself.
    o.watched.whileOpen = [&] {
        o.received = o.modem.receive();
        openDuringBox = o.modem.lineOpen();
        boxTime = o.clock.time;
    };
    o.dial(QStringLiteral("301"));

    QCOMPARE(o.received, QByteArray("ATDT,301\r"));
    QVERIFY(openDuringBox);
    // The five seconds are measured on the test's clock and must have passed before the box opens.
    QVERIFY(boxTime >= start.addSecs(5));
    QCOMPARE(o.watched.shown.size(), 1);
    QCOMPARE(o.watched.shown[0].style, ui::BoxStyle::Information);
    QCOMPARE(o.watched.shown[0].text, core::uzenet(o.program, QStringLiteral("telefon")));
    QVERIFY(!o.watched.shown[0].text.isEmpty());
    // Closed with the box, and the window unloaded: the next call loads a new one.
    QVERIFY(!o.modem.lineOpen());
    QVERIFY(!o.loaded());
}

// Five seconds from 23:59:58 end at 00:00:03 of the next day. A wait reckoned from the time of day
// alone would go wrong where it falls back to zero.
void TestTelhivo::waitsFiveSecondsOverMidnight()
{
    Office o;
    o.clock.time = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58));
    QDateTime boxTime;
    o.watched.whileOpen = [&] {
        o.received = o.modem.receive();
        boxTime = o.clock.time;
    };
    o.dial(QStringLiteral("1"));
    QCOMPARE(o.watched.shown.size(), 1);
    QVERIFY(boxTime >= QDateTime(QDate(2027, 1, 1), QTime(0, 0, 3)));
}

void TestTelhivo::failures_data()
{
    QTest::addColumn<QVariant>("modemport");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("logged");

    // Empty: what the serial port itself says of the missing device, in the language Qt speaks.
    QTest::newRow("no such device") << QVariant("3") << "COM3 names no device" << "";
    QTest::newRow("port in use") << QVariant("3") << "modem in use" << "locking the device";
    QTest::newRow("no settings row") << QVariant("3") << "no settings row" << "No current record";
    QTest::newRow("Null port") << QVariant() << "" << "Invalid use of Null";
    QTest::newRow("empty port") << QVariant("") << "" << "Type mismatch";
    QTest::newRow("not a number") << QVariant("COM3") << "" << "Type mismatch";
    QTest::newRow("port 0") << QVariant("0") << "" << "Invalid port number";
}

void TestTelhivo::failures()
{
    QFETCH(QVariant, modemport);
    QFETCH(QString, setup);
    QFETCH(QString, logged);
    Office o;
    o.settings(modemport, 1, QVariant());
    const QString missing = o.path(QStringLiteral("no-such-tty"));
    // Declared outside the branches so that it keeps the modem's device open until the call has
    // been made.
    QSerialPort other;
    if (setup == QLatin1String("COM3 names no device")) {
        o.setPort(3, missing);
        QSerialPort probe;
        probe.setPortName(missing);
        QVERIFY(!probe.open(QIODevice::ReadWrite));
        // This row comes with an empty text, which any log line would contain. The probe supplies
        // the real message to look for.
        logged = probe.errorString();
    } else if (setup == QLatin1String("modem in use")) {
        other.setPortName(o.modem.device());
        QVERIFY(other.open(QIODevice::ReadWrite));
    } else if (setup == QLatin1String("no settings row")) {
        o.program.database()->execute(db::Query(QStringLiteral("DELETE FROM parameterek")));
    }

    o.dial(QStringLiteral("123"));

    QVERIFY(o.watched.shown.isEmpty());
    const QList<QByteArray> lines = o.logLines();
    QCOMPARE(lines.size(), 1);
    const QString line = QString::fromUtf8(lines[0]);
    QVERIFY2(line.contains(QStringLiteral(" ** Modul: Telhivo ** Helye: telhivo ** Hiba: ")), qPrintable(line));
    QVERIFY2(line.contains(logged), qPrintable(line));
    if (setup == QLatin1String("COM3 names no device"))
        QVERIFY2(line.contains(missing), qPrintable(line));
    // Unlike a successful call, a failed one leaves its window loaded.
    QVERIFY(o.loaded());
}

void TestTelhivo::failedCallLeavesTheWindowForTheNext()
{
    Office o;
    o.setPort(3, o.path(QStringLiteral("no-such-tty")));
    o.dial(QStringLiteral("5"));
    core::Telhivo *left = o.loaded();
    QVERIFY(left);
    // Loading again for the same owner gives back the window that is already there, not a second
    // one.
    QCOMPARE(core::Telhivo::load(o.program, &o.owner), left);

    o.setPort(3, o.modem.device());
    // The second call succeeds on the same window and unloads it, so the pointer is not used after
    // this line.
    left->telefonhiv(QStringLiteral("6"));
    QCOMPARE(o.received, QByteArray("ATDT,6\r"));
    QCOMPARE(o.watched.shown.size(), 1);
    // The one entry is from the first call; the second adds none.
    QCOMPARE(o.logLines().size(), 1);
    QVERIFY(!o.loaded());
}

// A port without an entry in the settings file falls back to the device numbered one lower: COM12
// becomes /dev/ttyS11. An entry for COM3 takes precedence and leaves COM2 alone.
void TestTelhivo::comPortDevice_data()
{
    QTest::addColumn<int>("com");
    QTest::addColumn<QString>("device");
    QTest::newRow("COM1") << 1 << "/dev/ttyS0";
    QTest::newRow("COM2 unmapped beside a mapped COM3") << 2 << "/dev/ttyS1";
    QTest::newRow("COM3 mapped") << 3 << "/dev/ttyUSB0";
    QTest::newRow("COM12") << 12 << "/dev/ttyS11";
}

void TestTelhivo::comPortDevice()
{
    QFETCH(int, com);
    QFETCH(QString, device);
    TestOffice office(false);
    // The temporary QSettings is destroyed at the end of the statement and so writes the file
    // before the program reads it.
    QSettings(office.programFolder() + QStringLiteral("/kalvora.conf"), QSettings::IniFormat)
        .setValue(QStringLiteral("serial/com3"), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(office.program().serialDevice(com), device);
    // The account settings of the same file are still read.
    QVERIFY(office.program().accountSettings().problem.isEmpty());
}

QTEST_GUILESS_MAIN(TestTelhivo)
#include "tst_telhivo.moc"

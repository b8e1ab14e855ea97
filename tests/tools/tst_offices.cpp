#include "DatabaseOpen.h"
#include "DemoOffice.h"
#include "IrszKeres.h"
#include "NewOffice.h"
#include "TestOffice.h"
#include "Workgroup.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A program folder and a data folder beside it, made by the tool's own function.
struct Folders {
    QTemporaryDir dir;
    QString program() const { return dir.filePath(QStringLiteral("program")); }
    QString data() const { return dir.filePath(QStringLiteral("data")); }
};

int count(db::Database &d, const QString &sql)
{
    return d.select(db::Query(sql)).rows.first().value(0).toInt();
}

} // namespace

class TestOffices : public QObject {
    Q_OBJECT
private slots:
    void newOfficeIsEmptyAndOpens();
    void newOfficeKeepsWhatIsThere();
    void demoOfficeHoldsATriableRegister();
};

void TestOffices::newOfficeIsEmptyAndOpens()
{
    Folders f;
    core::makeOffice(f.program(), f.data());
    QCOMPARE(QFileInfo(f.program() + "/kalvora.conf").permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    QCOMPARE(test::readFile(f.program() + "/velk.ini"), QByteArray("\"path=") + f.data().toUtf8() + "\"\r\n");

    test::RecordingBoxes boxes;
    test::ScriptedDialogs dialogs;
    test::FixedClock clock;
    core::Program program(f.program(), core::Services{&boxes, &dialogs, &clock});
    QCOMPARE(core::adatmegnyit(program), core::OpenResult::Opened);
    db::Database &d = *program.database();
    for (const char *table : {"felhasznalo", "ugyfelek", "ugyek", "partner", "irsz", "orszagok", "tipusok", "ugyvedek"})
        QCOMPARE(count(d, QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))), 0);
    // Nobody to log in as: every right is granted without a login.
    QCOMPARE(program.state().aktjog, QString(20, QLatin1Char('1')));
}

// A second office for the same program keeps its settings; no database is ever replaced.
void TestOffices::newOfficeKeepsWhatIsThere()
{
    Folders f;
    const db::Account first = core::makeOffice(f.program(), f.data());
    const QByteArray conf = test::readFile(f.program() + "/kalvora.conf");
    const QByteArray ini = test::readFile(f.program() + "/velk.ini");
    const QByteArray database = test::readFile(f.data() + "/Kalvora.mdb");
    QVERIFY_THROWS_EXCEPTION(db::DbError, core::makeOffice(f.program(), f.data()));
    QCOMPARE(test::readFile(f.data() + "/Kalvora.mdb"), database);
    const db::Account second = core::makeOffice(f.program(), f.dir.filePath(QStringLiteral("other")));
    QCOMPARE(second.password, first.password);
    QCOMPARE(test::readFile(f.program() + "/kalvora.conf"), conf);
    QCOMPARE(test::readFile(f.program() + "/velk.ini"), ini);
}

// Every window has something to show, and the rows fit together as a user's would.
void TestOffices::demoOfficeHoldsATriableRegister()
{
    test::TestOffice office;
    const QString password = tools::demoPassword();
    QVERIFY(password != tools::demoPassword());
    tools::fillDemoOffice(*office.openDirect(), password);
    core::Program &program = office.program();
    QCOMPARE(core::adatmegnyit(program), core::OpenResult::Opened);
    db::Database &d = *program.database();

    QVERIFY(count(d, "SELECT count(*) FROM irsz") >= 300);
    QVERIFY(count(d, "SELECT count(*) FROM ugyfelek") >= 50);
    QVERIFY(count(d, "SELECT count(*) FROM ugyek") >= 100);
    QVERIFY(count(d, "SELECT count(*) FROM alszamok") > 0);
    QVERIFY(count(d, "SELECT count(*) FROM partner") > 0);
    QVERIFY(count(d, "SELECT count(*) FROM ugyek WHERE feljegyzes <> ''") > 0);
    // Each case has its client and takes its type and lawyer from the lists; each country is listed.
    QCOMPARE(count(d, "SELECT count(*) FROM ugyek WHERE ugyfelkod NOT IN (SELECT ukod FROM ugyfelek)"), 0);
    QCOMPARE(count(d, "SELECT count(*) FROM ugyek WHERE ugytipus NOT IN (SELECT tipus FROM tipusok)"), 0);
    QCOMPARE(count(d, "SELECT count(*) FROM ugyek WHERE ugyved NOT IN (SELECT ugyvednev FROM ugyvedek)"), 0);
    QCOMPARE(count(d, "SELECT count(*) FROM ugyek WHERE kezdet NOT GLOB '[12][0-9][0-9][0-9].[01][0-9].[0-3][0-9]'"), 0);
    QCOMPARE(count(d, "SELECT count(*) FROM alszamok WHERE fougyszam NOT IN (SELECT ugyszam FROM ugyek)"), 0);
    QCOMPARE(count(d, "SELECT count(*) FROM (SELECT uorszag AS o FROM ugyfelek UNION SELECT ellorszag FROM ugyek "
                      "UNION SELECT Orszag FROM irsz) WHERE o NOT IN (SELECT orszagnev FROM orszagok)"),
             0);
    // An address typed as a client's is completed from the register.
    const auto clients = d.select(db::Query("SELECT uorszag, uhely, uirsz FROM ugyfelek"));
    for (const QVariantList &c : clients.rows) {
        const QString found = core::irszamkeres(program, c[0].toString(), c[1].toString());
        QVERIFY2(!found.isEmpty(), qPrintable(c[1].toString()));
    }
    // One user with every right, whose password is the one given, stored as a hash.
    const auto users = d.select(db::Query("SELECT loginnev, jelszo, felhjog FROM felhasznalo"));
    QCOMPARE(users.rows.size(), 1);
    QCOMPARE(users.rows[0][0].toString(), QStringLiteral("ADMIN"));
    QVERIFY(db::isPasswordHash(users.rows[0][1].toString()));
    QVERIFY(db::verifyPassword(users.rows[0][1].toString(), password));
    QCOMPARE(users.rows[0][2].toString(), QString(20, QLatin1Char('1')));
    // Several lawyers: nobody's default until a login gives one.
    QCOMPARE(program.state().aktalapugyv, QString());
    QVERIFY(office.boxes.shown.isEmpty());
}

QTEST_GUILESS_MAIN(TestOffices)
#include "tst_offices.moc"

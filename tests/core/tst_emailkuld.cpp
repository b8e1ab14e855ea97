/*
 * Checks that core::Emailkuld hands an address to Start.exe as exactly one argument, "mailto:"
 * plus the address, and that a failed start ends up in hiba.txt without a message box. A small
 * shell script takes the place of Start.exe in the office's program folder and records what it was
 * given. Each test therefore installs the script first, or leaves it out on purpose, then calls
 * Emailkuld and reads the record or the log from the same folder.
 */
#include "Emailkuld.h"
#include "TestOffice.h"

#include <QDir>
#include <QFile>
#include <QTest>

using test::TestOffice;

namespace {

// Stands in for Start.exe: writes each argument it gets, NUL-ended, to "args" beside it.
const QByteArray kRecorder = "#!/bin/sh\n"
                             "out=\"$(dirname \"$0\")/args\"\n"
                             "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.tmp\"\n"
                             "mv \"$out.tmp\" \"$out\"\n";

struct Office : TestOffice {
    Office() : TestOffice(false) {}
    QString starter() const { return programFolder() + QStringLiteral("/Start.exe"); }
    QString argsFile() const { return programFolder() + QStringLiteral("/args"); }
    // Permissions are set after writing, because the file must exist by then. Leaving out the
    // execute bit gives a starter that is present but cannot be run.
    void installStarter(QFile::Permissions permissions)
    {
        test::writeFile(starter(), kRecorder);
        QFile::setPermissions(starter(), permissions);
    }
    QStringList arguments() const
    {
        QList<QByteArray> parts = test::readFile(argsFile()).split('\0');
        parts.removeLast(); // after the last argument's NUL
        QStringList out;
        for (const QByteArray &p : parts)
            out << QString::fromUtf8(p);
        return out;
    }
    QString log() const { return QString::fromUtf8(test::readFile(programFolder() + QStringLiteral("/hiba.txt"))); }
};

constexpr QFile::Permissions kExecutable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

} // namespace

class TestEmailkuld : public QObject {
    Q_OBJECT
private slots:
    void addressIsOneArgument_data();
    void addressIsOneArgument();
    void failures_data();
    void failures();
};

void TestEmailkuld::addressIsOneArgument_data()
{
    QTest::addColumn<QString>("cim");
    QTest::addColumn<QString>("passed"); // what follows "mailto:"
    // Expects the address back unchanged: nothing trimmed, quoted or split.
    auto asTyped = [](const char *name, const QString &cim) { QTest::newRow(name) << cim << cim; };
    asTyped("plain", "kovacs.anna@ugyved.hu");
    asTyped("empty", "");
    asTyped("double quotes", "a\"b@x.hu\" \"-c");
    asTyped("single quotes and backslashes", "o'brien\\\"@x.ie\\");
    asTyped("spaces", "anna kovacs@x.hu  masik@y.hu ");
    asTyped("semicolons", "a@x.hu;b@y.hu; touch pwned");
    asTyped("leading dash", "--help -x");
    asTyped("command substitution", "$(touch pwned)@x.hu");
    asTyped("backticks", "`touch pwned`@x.hu");
    asTyped("newlines", "a@x.hu\ntouch pwned\n");
    asTyped("globs, pipes and redirections", "* > pwned < /dev/null | cat & ~");
    asTyped("accented letters", QStringLiteral("árvíztűrő@tükörfúró.hu"));
    asTyped("scheme not at the start", " mailto:anna@x.hu");
    // An address typed with its scheme is passed on with it once.
    QTest::newRow("scheme typed with the address") << "mailto:anna@x.hu" << "anna@x.hu";
    QTest::newRow("scheme in capitals") << "MAILTO:anna@x.hu" << "anna@x.hu";
    // Only the scheme was typed, so nothing remains after it and the argument is a bare "mailto:".
    QTest::newRow("scheme alone") << "mailto:" << "";
}

void TestEmailkuld::addressIsOneArgument()
{
    QFETCH(QString, cim);
    QFETCH(QString, passed);
    Office o;
    o.installStarter(kExecutable);
    core::Emailkuld(o.program(), cim, QString(), QString(), QString());
    // The starter is a process of its own, so its record may come after Emailkuld has returned.
    // The script renames the finished file into place, so once it exists it is complete.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(o.argsFile()), 20000);
    // Comparing the whole list also fails on a second argument, as when an address with spaces is
    // split.
    QCOMPARE(o.arguments(), QStringList{QStringLiteral("mailto:") + passed});
    // The shell-like addresses would create "pwned" if a shell ever ran them. A relative name
    // lands in the working directory of that process, so both likely folders are searched.
    QVERIFY(!QFile::exists(o.programFolder() + QStringLiteral("/pwned")));
    QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    QVERIFY(o.log().isEmpty());
    QVERIFY(o.boxes.shown.isEmpty());
}

void TestEmailkuld::failures_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<QString>("logged");
    // Nothing is installed for this row, so its permissions of 0 are not used.
    QTest::newRow("Start.exe missing") << false << 0 << "No such file or directory";
    QTest::newRow("Start.exe not executable") << true << int(QFile::ReadOwner | QFile::WriteOwner) << "Permission denied";
}

void TestEmailkuld::failures()
{
    QFETCH(bool, present);
    QFETCH(int, permissions);
    QFETCH(QString, logged);
    Office o;
    if (present)
        o.installStarter(QFile::Permissions(permissions));
    core::Emailkuld(o.program(), QStringLiteral("anna@x.hu"));
    // Read without waiting: the failure has to be in the log by the time Emailkuld returns. The
    // line's own ending leaves an empty last part, which is skipped so that one error counts as
    // one line.
    const QStringList lines = o.log().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(QStringLiteral(" ** Modul: Emailkuldo ** Helye: Emailkuld ** Hiba: ")), qPrintable(lines[0]));
    QVERIFY2(lines[0].contains(o.starter()), qPrintable(lines[0]));
    QVERIFY2(lines[0].contains(logged), qPrintable(lines[0]));
    QVERIFY(o.boxes.shown.isEmpty());
    QVERIFY(!QFile::exists(o.argsFile()));
}

QTEST_GUILESS_MAIN(TestEmailkuld)
#include "tst_emailkuld.moc"

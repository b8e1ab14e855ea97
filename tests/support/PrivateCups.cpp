/*
 * Runs a throwaway cupsd for printing tests and catches printed bytes on a local TCP port. The
 * PrivateCups constructor writes the configuration, starts the process, waits for its socket and
 * only then points libcups at it; a failure on the way leaves its reason in m_problem. A
 * JobCatcher has to exist first, because its deviceUri() goes into a Queue and the queues are
 * written before cupsd starts.
 */
#include "PrivateCups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>
#include <cups/cups.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace test {

namespace {

bool writeText(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

// cupsd refuses to run its filters and backends as root: they run as lp then, and
// otherwise as the user who runs the test.
QString runAs(bool group)
{
    if (geteuid() == 0)
        return QStringLiteral("lp");
    if (group) {
        // An id without an entry in the group database gives an empty name.
        const struct group *g = getgrgid(getegid());
        return g ? QString::fromLocal8Bit(g->gr_name) : QString();
    }
    const struct passwd *p = getpwuid(geteuid());
    return p ? QString::fromLocal8Bit(p->pw_name) : QString();
}

} // namespace

PrivateCups::PrivateCups(const QList<Queue> &queues) : m_previousServer(qgetenv("CUPS_SERVER"))
{
    // With folders given, findExecutable looks only there and not in PATH, which often lacks the
    // sbin folders for ordinary users.
    const QString cupsd =
        QStandardPaths::findExecutable(QStringLiteral("cupsd"), {"/usr/sbin", "/sbin", "/usr/local/sbin"});
    if (cupsd.isEmpty()) {
        m_problem = QStringLiteral("cupsd is not installed (Debian package cups; ./kalvora test installs it)");
        return;
    }
    const QString root = m_dir.path();
    // The backends run as another user when the test runs as root: they must reach the spool.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // The folders must exist before the files are written, since writeText() creates none and
    // printers.conf goes into conf.
    for (const char *sub : {"conf", "spool", "cache", "state", "log", "tmp"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    const QString files =
        QStringLiteral("ServerRoot %1/conf\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                       "StateDir %1/state\nTempDir %1/tmp\nAccessLog %1/log/access_log\n"
                       "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\nPrintcap %1/state/printcap\n"
                       "User %2\nGroup %3\nSystemGroup root\n")
            .arg(root, runAs(false), runAs(true));
    const QString conf = QStringLiteral("Listen %1\nLogLevel info\nBrowsing No\nWebInterface No\n"
                                        "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                                        "</Location>\n")
                             .arg(socket());
    QString printers;
    for (qsizetype i = 0; i < queues.size(); ++i) {
        const Queue &q = queues[i];
        // %1 fills both the opening and the closing tag: queues a and b give a DefaultPrinter
        // block for a and a Printer block for b.
        printers += QStringLiteral("<%1 %2>\nInfo %2\nDeviceURI %3\nState Idle\nAccepting %4\nShared No\n</%1>\n")
                        .arg(i == 0 ? QStringLiteral("DefaultPrinter") : QStringLiteral("Printer"), q.name, q.deviceUri,
                             q.accepting ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
    if (!writeText(root + QStringLiteral("/cups-files.conf"), files) ||
        !writeText(root + QStringLiteral("/cupsd.conf"), conf) ||
        !writeText(root + QStringLiteral("/conf/printers.conf"), printers)) {
        m_problem = QStringLiteral("cannot write the scheduler's configuration in %1").arg(root);
        return;
    }
    // Merged, so that readAll() below also returns what cupsd wrote to stderr.
    m_cupsd.setProcessChannelMode(QProcess::MergedChannels);
    // -f keeps cupsd in the foreground, so m_cupsd stays the scheduler's own process and its state
    // and terminate() apply to it.
    m_cupsd.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/cupsd.conf"),
                          QStringLiteral("-s"), root + QStringLiteral("/cups-files.conf")});
    if (!m_cupsd.waitForStarted(10000)) {
        m_problem = QStringLiteral("cupsd did not start: %1").arg(m_cupsd.errorString());
        return;
    }
    // A started process may not have opened its socket yet, and a client would fail until then.
    if (!waitUntilListening()) {
        m_problem = QStringLiteral("cupsd did not listen on %1: %2\n%3")
                        .arg(socket(), QString::fromLocal8Bit(m_cupsd.readAll()), errorLog());
        return;
    }
    useServer(socket());
}

PrivateCups::~PrivateCups()
{
    // The scheduler is stopped here, before the members go: m_dir is declared first and so
    // destroyed last, and its folder is removed with no cupsd writing in it.
    if (m_cupsd.state() != QProcess::NotRunning) {
        m_cupsd.terminate();
        if (!m_cupsd.waitForFinished(10000)) {
            m_cupsd.kill();
            m_cupsd.waitForFinished(5000);
        }
    }
    // If CUPS_SERVER was not set before, the saved value is empty and useServer() removes the
    // variable again.
    useServer(QString::fromLocal8Bit(m_previousServer));
}

bool PrivateCups::waitUntilListening()
{
    const QDeadlineTimer deadline(30000);
    // An early exit of cupsd, for example over a bad configuration, ends the wait at once instead
    // of after 30 seconds.
    while (!deadline.hasExpired() && m_cupsd.state() == QProcess::Running) {
        QLocalSocket probe;
        probe.connectToServer(socket());
        if (probe.waitForConnected(500))
            return true;
        QTest::qWait(100);
    }
    return false;
}

QString PrivateCups::errorLog() const
{
    QFile f(m_dir.path() + QStringLiteral("/log/error_log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Its end: what went wrong last.
    const QStringList lines = QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'));
    // Of 100 pieces the last 30 are kept, from index 70; with fewer than 30, qMax holds the start
    // at 0.
    return lines.mid(qMax<qsizetype>(0, lines.size() - 30)).join(QLatin1Char('\n'));
}

void PrivateCups::useServer(const QString &socket)
{
    // libcups reads CUPS_SERVER once and keeps it: tell it too. A default printer named
    // in the environment would point past this scheduler's queues.
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
    if (socket.isEmpty()) {
        qunsetenv("CUPS_SERVER");
        // A null name makes libcups drop the server set earlier and fall back to its default.
        cupsSetServer(nullptr);
    } else {
        qputenv("CUPS_SERVER", socket.toLocal8Bit());
        cupsSetServer(socket.toLocal8Bit().constData());
    }
}

JobCatcher::JobCatcher()
{
    // Port 0 lets the system pick a free port, which port() then reports. Listening from here on
    // means a job may connect before waitForJob() is called.
    m_server.listen(QHostAddress::LocalHost, 0);
}

QString JobCatcher::deviceUri() const
{
    return QStringLiteral("socket://127.0.0.1:%1").arg(port());
}

QByteArray JobCatcher::waitForJob(int timeoutMs)
{
    // One deadline spans the connection and the data, so time spent waiting for the connection is
    // taken from the reading.
    const QDeadlineTimer deadline(timeoutMs);
    if (!m_server.hasPendingConnections() && !m_server.waitForNewConnection(timeoutMs))
        return {};
    QTcpSocket *job = m_server.nextPendingConnection();
    QByteArray got;
    while (!deadline.hasExpired()) {
        // The wait fails when the sender closes the connection, which marks the end of the job, or
        // when time runs out; the bytes received so far are returned either way.
        if (job->bytesAvailable() == 0 && !job->waitForReadyRead(qMax<qint64>(1, deadline.remainingTime())))
            break;
        got += job->readAll();
    }
    got += job->readAll();
    delete job;
    return got;
}

} // namespace test

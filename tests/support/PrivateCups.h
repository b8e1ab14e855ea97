#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

namespace test {

// A CUPS scheduler of the test's own: its configuration, spool, logs and socket in a
// temporary folder, its queues written before it starts. While it lives, CUPS_SERVER
// points this process at its socket, so a scheduler the user runs is never asked.
class PrivateCups {
public:
    struct Queue {
        QString name;
        QString deviceUri;
        bool accepting = true;
    };

    // The first queue is the default one; none at all is a scheduler without printers.
    explicit PrivateCups(const QList<Queue> &queues);
    ~PrivateCups();
    PrivateCups(const PrivateCups &) = delete;
    PrivateCups &operator=(const PrivateCups &) = delete;

    // Empty when the scheduler runs; else what kept it from starting.
    const QString &problem() const { return m_problem; }
    QString socket() const { return m_dir.path() + QStringLiteral("/cups.sock"); }
    // The end of the scheduler's log, for a failing test to show.
    QString errorLog() const;

    // Points this process at another socket, one where no scheduler listens included.
    static void useServer(const QString &socket);

private:
    bool waitUntilListening();

    QTemporaryDir m_dir;
    QProcess m_cupsd;
    QString m_problem;
    QByteArray m_previousServer;
};

// The printer at the end of a socket:// queue: takes one job's bytes on a local port.
class JobCatcher {
public:
    JobCatcher();
    quint16 port() const { return m_server.serverPort(); }
    QString deviceUri() const;
    // The bytes of the first job to arrive whole, waiting at most timeoutMs; empty when none came.
    QByteArray waitForJob(int timeoutMs);

private:
    QTcpServer m_server;
};

} // namespace test

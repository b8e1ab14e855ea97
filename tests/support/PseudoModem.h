#pragma once

#include <QByteArray>
#include <QString>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace test {

// The modem's side of a pseudo-terminal; the dialler is pointed at the other side.
class Modem {
public:
    Modem()
    {
        m_fd = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_fd < 0 || grantpt(m_fd) != 0 || unlockpt(m_fd) != 0)
            qFatal("no pseudo-terminal");
        m_device = QString::fromLocal8Bit(ptsname(m_fd));
    }
    ~Modem() { ::close(m_fd); }
    const QString &device() const { return m_device; }

    // What has arrived, up to and with the first carriage return.
    QByteArray receive()
    {
        QByteArray got;
        while (!got.contains('\r')) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0 || !(p.revents & POLLIN))
                break;
            char buf[256];
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, n);
        }
        return got;
    }

    // True when nothing arrives within the time.
    bool silent(int ms)
    {
        pollfd p{m_fd, POLLIN, 0};
        return poll(&p, 1, ms) == 0;
    }

    // The line settings the dialler's side has set.
    termios settings() const
    {
        termios t{};
        if (tcgetattr(m_fd, &t) != 0)
            qFatal("the pseudo-terminal's settings cannot be read");
        return t;
    }

    // The dialler's side is open while nobody has hung it up.
    bool lineOpen() const
    {
        pollfd p{m_fd, POLLIN, 0};
        poll(&p, 1, 0);
        return !(p.revents & POLLHUP);
    }

private:
    int m_fd = -1;
    QString m_device;
};

} // namespace test

#include "Telhivo.h"

#include "Captions.h"
#include "ErrorLog.h"
#include "Program.h"

#include <QSerialPort>
#include <QThread>
#include <cmath>

namespace core {

namespace {

constexpr qint64 kDialWaitMs = 5000;

// A step of the call failed; the text goes to the error log.
struct Failure {
    QString text;
};

// One byte a character, as the modem takes it, and no control character.
bool lineCarries(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 32 && u < 127) || (u >= 160 && u <= 255);
}

// The runtime's integer conversion of the stored port number: Null and non-numbers
// are refused, halves go to the even number.
int portNumber(const QVariant &v)
{
    if (v.isNull())
        throw Failure{QStringLiteral("Invalid use of Null")};
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw Failure{QStringLiteral("Type mismatch")};
    const double n = std::nearbyint(d);
    if (n < -32768 || n > 32767)
        throw Failure{QStringLiteral("Overflow")};
    if (n < 1)
        throw Failure{QStringLiteral("Invalid port number")};
    return static_cast<int>(n);
}

// The text of a dial command piece as the log shows it: a character the line cannot
// carry is named by its code.
QString shown(const QString &text)
{
    QString out;
    for (const QChar c : text)
        out += lineCarries(c) ? QString(c) : QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return out;
}

// A piece of the dial command goes to the modem as it stands or not at all: a control
// character (a pasted line break) would end the command and start another, and a
// character without a byte of its own would reach the modem as something else.
void checkCarried(const QString &what, const QString &text)
{
    for (const QChar c : text)
        if (!lineCarries(c))
            throw Failure{QStringLiteral("The %1 \"%2\" holds a character that the modem line cannot carry; nothing was dialled.")
                              .arg(what, shown(text))};
}

} // namespace

Telhivo::Telhivo(Program &program, QObject *owner)
    : QObject(owner), m_program(program), m_port(new QSerialPort(this))
{
    setObjectName(QStringLiteral("Telhivo"));
    m_port->setObjectName(QStringLiteral("MSComm1"));
}

Telhivo *Telhivo::load(Program &program, QObject *owner)
{
    if (auto *w = owner->findChild<Telhivo *>(QStringLiteral("Telhivo"), Qt::FindDirectChildrenOnly))
        return w;
    return new Telhivo(program, owner);
}

void Telhivo::unload()
{
    // Off the owner at once, so that a call made before the deletion loads a new one.
    setParent(nullptr);
    deleteLater();
}

void Telhivo::telefonhiv(const QString &szam)
{
    try {
        db::Database *database = m_program.database();
        if (!database)
            throw Failure{QStringLiteral("The database is not open.")};
        db::Recordset rs = database->openRecordset(
            db::Query(QStringLiteral("SELECT modemport, tonepulse, elotag FROM parameterek")));
        if (!rs.hasCurrent())
            throw Failure{QStringLiteral("No current record.")};
        const QVariant tonepulse = rs.value(QStringLiteral("tonepulse"));
        const QString mode = !tonepulse.isNull() && tonepulse.toDouble() == 0 ? QStringLiteral("P") : QStringLiteral("T");
        const QString elotag = rs.value(QStringLiteral("elotag")).toString();
        const QVariant modemport = rs.value(QStringLiteral("modemport"));
        rs.close();
        checkCarried(QStringLiteral("dial prefix"), elotag);
        checkCarried(QStringLiteral("telephone number"), szam);

        const QString device = m_program.serialDevice(portNumber(modemport));
        m_port->setPortName(device);
        // "1200,n,8,1"
        m_port->setBaudRate(QSerialPort::Baud1200);
        m_port->setParity(QSerialPort::NoParity);
        m_port->setDataBits(QSerialPort::Data8);
        m_port->setStopBits(QSerialPort::OneStop);
        m_port->setFlowControl(QSerialPort::NoFlowControl);
        if (!m_port->open(QIODevice::ReadWrite))
            throw Failure{device + QStringLiteral(": ") + m_port->errorString()};

        // One byte a character, as the modem takes it.
        const QByteArray command =
            (QStringLiteral("ATD") + mode + QLatin1Char(',') + elotag + szam + QLatin1Char('\r')).toLatin1();
        // The port writes from the event loop: hand the bytes over before the wait.
        if (m_port->write(command) != command.size() || !m_port->waitForBytesWritten(5000))
            throw Failure{device + QStringLiteral(": ") + m_port->errorString()};

        // Holds the program while the modem dials: no window reacts meanwhile. The bytes
        // are written already; the time is steady time, whatever the wall clock does.
        io::Clock &clock = m_program.clock();
        const qint64 start = clock.steadyMs();
        while (clock.steadyMs() - start < kDialWaitMs)
            QThread::msleep(10);

        m_program.boxes().show(ui::BoxStyle::Information, uzenet(m_program, QStringLiteral("telefon")));
        m_port->close();
        unload();
    } catch (const Failure &f) {
        m_port->close();
        hibanaplo(m_program, QStringLiteral("Telhivo"), QStringLiteral("telhivo"), f.text);
    } catch (const db::DbError &e) {
        m_port->close();
        hibanaplo(m_program, QStringLiteral("Telhivo"), QStringLiteral("telhivo"), e.text());
    } catch (const std::exception &e) {
        m_port->close();
        hibanaplo(m_program, QStringLiteral("Telhivo"), QStringLiteral("telhivo"), QString::fromLocal8Bit(e.what()));
    }
}

} // namespace core

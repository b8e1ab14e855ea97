#pragma once

#include <QObject>

class QSerialPort;

namespace core {

class Program;

// The dialler window: never shown, it only holds the modem's port during a call.
class Telhivo : public QObject {
    Q_OBJECT
public:
    // The owner's dialler window, made when the owner has none; a window that a
    // failed call left loaded is reused.
    static Telhivo *load(Program &program, QObject *owner);

    // Dials the number through the modem that the settings row names. A failure is
    // logged and ends the call; the caller goes on as after a dialled number.
    void telefonhiv(const QString &szam);

private:
    Telhivo(Program &program, QObject *owner);
    void unload();

    Program &m_program;
    QSerialPort *m_port; // MSComm1
};

} // namespace core

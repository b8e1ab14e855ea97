#include "ErrorLog.h"

#include "Program.h"

#include <QFile>
#include <QLocale>

namespace core {

void hibanaplo(Program &program, const QString &modul, const QString &hely, const QString &hiba)
{
    const QString date = QLocale::system().toString(program.clock().today(), QLocale::ShortFormat);
    QString line = QStringLiteral("Dátum: ") + date + QStringLiteral(" ** Modul: ") + modul +
                   QStringLiteral(" ** Helye: ") + hely + QStringLiteral(" ** Hiba: ") + hiba;
    // One entry is one line, whatever the error text holds.
    line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray bytes = (line + QStringLiteral("\r\n")).toUtf8();
    QFile f(program.programFile(QStringLiteral("hiba.txt")));
    // Append only: never truncated. One write keeps lines of several instances whole.
    if (f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) && f.write(bytes) == bytes.size())
        return;
    // The caller leaves its operation all the same; the line goes where an administrator
    // still finds it (the terminal, or the desktop session's journal).
    qWarning("%s cannot be written (%s): %s", qPrintable(f.fileName()), qPrintable(f.errorString()), qPrintable(line));
}

} // namespace core

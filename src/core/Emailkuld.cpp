#include "Emailkuld.h"

#include "ErrorLog.h"
#include "Program.h"

#include <QProcess>

namespace core {

void Emailkuld(Program &program, const QString &cim, const QString &, const QString &, const QString &)
{
    const QString starter = program.programFile(QStringLiteral("Start.exe"));
    QProcess process;
    process.setProgram(starter);
    // No shell and no command line to split: the address is one argument as it stands,
    // so it needs none of the quotes that kept it whole on a command line.
    // An address typed with its scheme gets it once, not twice.
    QString address = cim;
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        address.remove(0, 7);
    process.setArguments({QStringLiteral("mailto:") + address});
    if (!process.startDetached())
        hibanaplo(program, QStringLiteral("Emailkuldo"), QStringLiteral("Emailkuld"),
                  starter + QStringLiteral(": ") + process.errorString());
}

} // namespace core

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
    process.setArguments({QStringLiteral("mailto:") + cim});
    if (!process.startDetached())
        hibanaplo(program, QStringLiteral("Emailkuldo"), QStringLiteral("Emailkuld"),
                  starter + QStringLiteral(": ") + process.errorString());
}

} // namespace core

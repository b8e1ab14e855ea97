#pragma once

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

namespace tools {

// The two folders every office tool is given, as absolute paths.
struct OfficeFolders {
    QString program;
    QString data;
};

// Reads the command line of an office tool, with its further options; a folder missing ends
// the tool with a line that says so.
inline OfficeFolders officeFolders(QCommandLineParser &p, const QString &description,
                                   const QList<QCommandLineOption> &more = {})
{
    p.setApplicationDescription(description);
    p.addHelpOption();
    p.addOption({QStringLiteral("program-folder"), QStringLiteral("Folder of the program (velk.ini, kalvora.conf)."),
                 QStringLiteral("folder")});
    p.addOption({QStringLiteral("data-folder"), QStringLiteral("Folder of Kalvora.mdb and vemtar.mdw."), QStringLiteral("folder")});
    p.addOptions(more);
    p.process(*QCoreApplication::instance());
    if (!p.isSet(QStringLiteral("program-folder")) || !p.isSet(QStringLiteral("data-folder"))) {
        std::fprintf(stderr, "%s: --program-folder and --data-folder are needed\n", qPrintable(QCoreApplication::applicationName()));
        std::exit(2);
    }
    return {QDir(p.value(QStringLiteral("program-folder"))).absolutePath(),
            QDir(p.value(QStringLiteral("data-folder"))).absolutePath()};
}

} // namespace tools

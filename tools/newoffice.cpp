// Makes a new, empty office: a data folder with a new database and workgroup file, the
// account settings beside the program (a fresh random password when there are none)
// and the settings file that names the data folder (only when there is none).
#include "NewOffice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Makes the data folder of a new Kalvora office."));
    p.addHelpOption();
    p.addOption({QStringLiteral("program-folder"), QStringLiteral("Folder of the program (velk.ini, kalvora.conf)."),
                 QStringLiteral("folder")});
    p.addOption({QStringLiteral("data-folder"), QStringLiteral("Folder for Kalvora.mdb and vemtar.mdw."), QStringLiteral("folder")});
    p.process(app);
    if (!p.isSet(QStringLiteral("program-folder")) || !p.isSet(QStringLiteral("data-folder"))) {
        std::fprintf(stderr, "kalvora-newoffice: --program-folder and --data-folder are needed\n");
        return 2;
    }
    const QString dataFolder = QDir(p.value(QStringLiteral("data-folder"))).absolutePath();
    try {
        core::makeOffice(QDir(p.value(QStringLiteral("program-folder"))).absolutePath(), dataFolder);
        std::printf("New office in %s\n", qPrintable(dataFolder));
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "kalvora-newoffice: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}

// Makes a demo office to try the program on: a new office as kalvora-newoffice makes it,
// filled with a small register, and one user ADMIN with every right. The user's password
// is made at random and printed here once; the database keeps only its hash.
#include "DemoOffice.h"
#include "NewOffice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Makes a Kalvora demo office with clients, cases and one user."));
    p.addHelpOption();
    p.addOption({QStringLiteral("program-folder"), QStringLiteral("Folder of the program (velk.ini, kalvora.conf)."),
                 QStringLiteral("folder")});
    p.addOption({QStringLiteral("data-folder"), QStringLiteral("Folder for Kalvora.mdb and vemtar.mdw."), QStringLiteral("folder")});
    p.process(app);
    if (!p.isSet(QStringLiteral("program-folder")) || !p.isSet(QStringLiteral("data-folder"))) {
        std::fprintf(stderr, "kalvora-demooffice: --program-folder and --data-folder are needed\n");
        return 2;
    }
    const QString dataFolder = QDir(p.value(QStringLiteral("data-folder"))).absolutePath();
    try {
        const db::Account account = core::makeOffice(QDir(p.value(QStringLiteral("program-folder"))).absolutePath(), dataFolder);
        const QString password = tools::demoPassword();
        tools::fillDemoOffice(*db::Database::open(QDir(dataFolder).filePath(QStringLiteral("Kalvora.mdb")), account), password);
        std::printf("Demo office in %s\n"
                    "Log in as ADMIN with the password %s (shown only now; every right is granted without a login too).\n",
                    qPrintable(dataFolder), qPrintable(password));
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "kalvora-demooffice: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}

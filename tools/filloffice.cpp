// Fills an office made by kalvora-newoffice with generated clients and cases, for
// benchmarks and for trying the program on a large register.
#include "FillOffice.h"
#include "Program.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Adds generated clients and cases to a Kalvora office."));
    p.addHelpOption();
    p.addOption({QStringLiteral("program-folder"), QStringLiteral("Folder of the program (kalvora.conf)."),
                 QStringLiteral("folder")});
    p.addOption({QStringLiteral("data-folder"), QStringLiteral("Folder of Kalvora.mdb and vemtar.mdw."), QStringLiteral("folder")});
    p.addOption({QStringLiteral("clients"), QStringLiteral("Clients to add (200000)."), QStringLiteral("n"), QStringLiteral("200000")});
    p.addOption({QStringLiteral("cases"), QStringLiteral("Cases to add (500000)."), QStringLiteral("n"), QStringLiteral("500000")});
    p.addOption({QStringLiteral("seed"), QStringLiteral("Seed of the generator (1)."), QStringLiteral("n"), QStringLiteral("1")});
    p.process(app);
    if (!p.isSet(QStringLiteral("program-folder")) || !p.isSet(QStringLiteral("data-folder"))) {
        std::fprintf(stderr, "kalvora-filloffice: --program-folder and --data-folder are needed\n");
        return 2;
    }
    const QDir data(p.value(QStringLiteral("data-folder")));
    try {
        core::Program program(QDir(p.value(QStringLiteral("program-folder"))).absolutePath(), core::Services{});
        const core::AccountSettings account = program.accountSettings();
        if (!account.problem.isEmpty())
            throw db::DbError(db::ErrorCode::InvalidAccount, account.problem);
        auto d = db::Database::open(data.filePath(QStringLiteral("Kalvora.mdb")),
                                    db::Account{data.filePath(QStringLiteral("vemtar.mdw")), account.name, account.password});
        tools::fillOffice(*d, p.value(QStringLiteral("clients")).toInt(), p.value(QStringLiteral("cases")).toInt(),
                          p.value(QStringLiteral("seed")).toUInt());
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "kalvora-filloffice: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}

// Fills an office made by kalvora-newoffice with generated clients and cases, for
// benchmarks and for trying the program on a large register.
#include "FillOffice.h"
#include "OfficeFolders.h"
#include "Program.h"

// Returns 0 once the rows are committed and 1 on a database error; a missing folder option ends
// the tool earlier, in officeFolders, with code 2.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    const tools::OfficeFolders folders = tools::officeFolders(
        p, QStringLiteral("Adds generated clients and cases to a Kalvora office."),
        {{QStringLiteral("clients"), QStringLiteral("Clients to add (200000)."), QStringLiteral("n"), QStringLiteral("200000")},
         {QStringLiteral("cases"), QStringLiteral("Cases to add (500000)."), QStringLiteral("n"), QStringLiteral("500000")},
         {QStringLiteral("seed"), QStringLiteral("Seed of the generator (1)."), QStringLiteral("n"), QStringLiteral("1")}});
    const QDir data(folders.data);
    try {
        core::Program program(folders.program, core::Services{});
        const core::AccountSettings account = program.accountSettings();
        // Turning an account problem into a DbError sends it through the handler below, so it is
        // printed and ends with code 1 before the database is opened.
        if (!account.problem.isEmpty())
            throw db::DbError(db::ErrorCode::InvalidAccount, account.problem);
        auto d = db::Database::open(data.filePath(QStringLiteral("Kalvora.mdb")),
                                    db::Account{data.filePath(QStringLiteral("vemtar.mdw")), account.name, account.password});
        // toInt and toUInt give 0 for text that is not a number, so "--clients abc" adds no
        // clients and the cases are then stored with owner 0.
        tools::fillOffice(*d, p.value(QStringLiteral("clients")).toInt(), p.value(QStringLiteral("cases")).toInt(),
                          p.value(QStringLiteral("seed")).toUInt());
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "kalvora-filloffice: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}

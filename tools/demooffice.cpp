// Makes a demo office to try the program on: a new office as kalvora-newoffice makes it,
// filled with a small register, and one user ADMIN with every right. The user's password
// is made at random and printed here once; the database keeps only its hash.
#include "DemoOffice.h"
#include "NewOffice.h"
#include "OfficeFolders.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    const tools::OfficeFolders folders =
        tools::officeFolders(p, QStringLiteral("Makes a Kalvora demo office with clients, cases and one user."));
    try {
        const db::Account account = core::makeOffice(folders.program, folders.data);
        const QString password = tools::demoPassword();
        tools::fillDemoOffice(*db::Database::open(QDir(folders.data).filePath(QStringLiteral("Kalvora.mdb")), account), password);
        std::printf("Demo office in %s\n"
                    "Log in as ADMIN with the password %s (shown only now; every right is granted without a login too).\n",
                    qPrintable(folders.data), qPrintable(password));
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "kalvora-demooffice: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}

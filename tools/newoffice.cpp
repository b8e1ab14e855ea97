// Makes a new, empty office: a data folder with a new database and workgroup file, the
// account settings beside the program (a fresh random password when there are none)
// and the settings file that names the data folder (only when there is none).
#include "NewOffice.h"
#include "OfficeFolders.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    const tools::OfficeFolders folders = tools::officeFolders(p, QStringLiteral("Makes the data folder of a new Kalvora office."));
    try {
        core::makeOffice(folders.program, folders.data);
        std::printf("New office in %s\n", qPrintable(folders.data));
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "kalvora-newoffice: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}

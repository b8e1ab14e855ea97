#pragma once

#include <QString>

namespace core {

class Program;

enum class OpenResult {
    Opened,     // the database is open and upgraded; the start state applies
    ProgramEnds // the user has been told why; the program is to end
};

// Opens the database that the settings file names. An error of the database engine
// is thrown as db::DbError for the caller to report.
OpenResult adatmegnyit(Program &program);

// Closes the database; the program's mark on the data folder stays.
void closeDatabase(Program &program);

// The data folder as the settings file's text gives it; false when it has no "path=".
bool settingsFolder(const QString &text, QString &folder);

// A file of the data folder, found without regard to letter case; the name as built
// when the folder holds no such file.
QString dataFile(const QString &folder, const QString &name);

} // namespace core

#pragma once

#include <QString>

namespace core {

class Program;

// The older program's floppy rule: a database of 1 210 001 bytes or more is not copied to
// a path whose first character is a capital "A" (drive A).
bool tooLargeForDriveA(qint64 databaseSize, const QString &target);

// Why the path may not take a backup: it is the database, a file SQLite keeps beside it,
// the workgroup file, the folder's lock file or a settings file. Empty when it may.
QString forbiddenBackupTarget(Program &program, const QString &target);

// Makes the chosen file ready beside the database: copied (a file of the older engine is
// brought over as the open does), synced, and checked as the open checks a database, with
// the integrity check on top. Nothing of the office is changed; throws db::DbError, whose
// text names the chosen file. Returns the ready file.
QString prepareRestore(Program &program, const QString &source);

// Where the previous database waits while a restored one is opened.
QString previousDatabase(const QString &database);
// Puts the ready file in the database's place in one step; the previous database and
// whatever journal it had are kept under previousDatabase(), so that no journal of the
// old file is ever applied to the new one.
void installRestore(const QString &ready, const QString &database);
// The previous database back in its place, after a restored one that would not open.
void putBackPrevious(const QString &database);
// The restored database opened: the previous one is let go.
void dropPrevious(const QString &database);

} // namespace core

#pragma once

#include "DbError.h"

#include <QString>

namespace core {

class Program;

// Why a backup or a restore was refused or failed, as the user is told it.
enum class CopyProblem {
    InUse,          // another program has the office's database open
    OwnFile,        // the backup would overwrite one of the office's own files
    SameAsDatabase, // the restore would copy the database over itself
    SourceMissing,
    SourceUnreadable,
    NotABackup,   // no database of ours
    OtherProgram, // a database without our tables
    OtherOffice,  // a database of another office
    Damaged,
    WillNotOpen,  // the restored database would not open; the previous one is back
    TargetUnwritable,
    TargetMissing,
    TargetDiskFull,
    TargetIoError,
    ProgramEnds,  // no database could be opened again
};

// A refusal of the chosen file that says which one it is; its text, for the error log,
// names the file.
class CopyRefusal : public db::DbError {
public:
    CopyRefusal(CopyProblem problem, db::ErrorCode code, const QString &text) : db::DbError(code, text), m_problem(problem) {}
    CopyProblem problem() const { return m_problem; }

private:
    CopyProblem m_problem;
};

// What the user reads, in the current language; "file" is the chosen file.
QString copyProblemText(Program &program, CopyProblem problem, const QString &file = {});
// A copy of the backup that failed: what the user reads of it. The disk and the folder of
// the chosen file are named where the error is theirs; anything else is told as the
// database's errors are.
QString backupFailureText(Program &program, const db::DbError &e, const QString &target);

// The older program's floppy rule: a database of 1 210 001 bytes or more is not copied to
// a path whose first character is a capital "A" (drive A).
bool tooLargeForDriveA(qint64 databaseSize, const QString &target);

// Why the path may not take a backup: it is the database, a file SQLite keeps beside it,
// the workgroup file, the folder's lock file or a settings file. Empty when it may.
QString forbiddenBackupTarget(Program &program, const QString &target);

// Makes the chosen file ready beside the database: copied (a file of the older engine is
// brought over as the open does), synced, and checked as the open checks a database, with
// the integrity check on top. Nothing of the office is changed; a file that cannot be
// restored is refused with a CopyRefusal, a failure of the copy is a db::DbError; either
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

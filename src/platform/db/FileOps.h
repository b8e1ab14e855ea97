#pragma once

#include <QString>

// File steps that must not lose what a file held: synced copies, second names, atomic
// replacement. Each throws DbError with the system's reason and the path.
namespace db::files {

QString errnoText(int e);
// True also for a dangling symbolic link.
bool exists(const QString &path);
// The name as the folder spells it, found without regard to letter case; the name as
// built when the folder holds no such file.
QString findCaseless(const QString &folder, const QString &name);
// The database file and what SQLite may keep beside it.
void removeDatabaseFiles(const QString &path);
void syncFolder(const QString &folder);
[[noreturn]] void fileError(const QString &what, const QString &path, int e);
// A new file `to` (never an existing one) with the bytes of `from`, synced.
void copyFileSynced(const QString &from, const QString &to);
// Gives the file a second name, without ever replacing what the new name holds.
void keepAs(const QString &from, const QString &to);
// Renames `from` over `to` in one step.
void replaceWith(const QString &from, const QString &to);
// Both name the same file (the same inode), or the same name in the same folder
// without regard to letter case, as on the network shares offices use.
bool samePlace(const QString &a, const QString &b);

} // namespace db::files

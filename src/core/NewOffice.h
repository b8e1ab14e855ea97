#pragma once

#include "Database.h"

#include <QString>

namespace core {

// Makes a data folder of a new office: Kalvora.mdb with the current tables, the
// settings row, the languages, the captions and messages, and the workgroup file.
// Never replaces a database that is there already. Throws db::DbError.
void createOffice(const QString &dataFolder, const db::Account &account);

// A new office for a program: the account settings beside the program when it has none
// (a fresh random password), the data folder with a new database, and velk.ini naming the
// folder when the program has none. The account the database was made with. Throws db::DbError.
db::Account makeOffice(const QString &programFolder, const QString &dataFolder);

// The account settings beside the program, readable by its owner alone.
void writeAccountSettings(const QString &path, const QString &name, const QString &password);
QString randomPassword();

} // namespace core

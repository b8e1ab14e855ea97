#pragma once

#include "Database.h"

#include <QString>

namespace core {

// Makes a data folder of a new office: Kalvora.mdb with the current tables, the
// settings row, the languages, the captions and messages, and the workgroup file.
// Never replaces a database that is there already. Throws db::DbError.
void createOffice(const QString &dataFolder, const db::Account &account);

// The account settings beside the program, readable by its owner alone.
void writeAccountSettings(const QString &path, const QString &name, const QString &password);
QString randomPassword();

} // namespace core

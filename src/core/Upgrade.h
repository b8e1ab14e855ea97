#pragma once

#include <QStringList>

namespace db {
class Database;
class Recordset;
} // namespace db

namespace core {

// Brings a database of an earlier form up to the current one, in place. Each step
// looks at the structure or the rows itself and makes its change whole or not at all; a
// statement that fails is skipped, and tried again at the next open. Gives what the user
// is to be told once (values that could not be carried over as they stood).
QStringList adatbazisfrissit(db::Database &database, db::Recordset &kozosrst);

} // namespace core

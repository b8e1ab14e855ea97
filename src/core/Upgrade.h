#pragma once

namespace db {
class Database;
class Recordset;
} // namespace db

namespace core {

// Brings a database of an earlier form up to the current one, in place. Each step
// looks at the structure or the rows itself; a statement that fails is skipped, and
// tried again at the next open.
void adatbazisfrissit(db::Database &database, db::Recordset &kozosrst);

} // namespace core

#pragma once

#include <QtGlobal>

namespace db {
class Database;
}

namespace tools {

// Adds clients and cases with realistic Hungarian names, places, streets and case
// numbers ("123/2019"), in an order that only the list queries' ORDER BY undoes.
// A few rows hold Null in a searched column, and a few cases name no stored client.
// The same seed gives the same rows. Throws db::DbError.
void fillOffice(db::Database &d, int clients, int cases, quint32 seed = 1);
// Adds partners with names, addresses and telephone numbers of the same kind, stored in
// no order of their names.
void fillPartners(db::Database &d, int partners, quint32 seed = 1);

} // namespace tools

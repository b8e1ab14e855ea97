#pragma once

#include <QString>

namespace db {
class Database;
}

namespace tools {

// Fills a new, empty office with a small one to try the program on: the lists of countries,
// case types and lawyers, a few hundred postal codes, clients, cases with their opponents,
// sub-numbers and notes, partners, and one user "ADMIN" with every right and the given
// password. The same rows every time. Throws db::DbError.
void fillDemoOffice(db::Database &d, const QString &adminPassword);

// A password that is easy to type and hard to guess.
QString demoPassword();

} // namespace tools

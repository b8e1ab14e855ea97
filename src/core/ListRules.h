#pragma once

#include <QList>
#include <QString>

namespace db {
class Database;
}

namespace core {

// A column whose rows name a value of a lookup list (a case's type, a client's country).
struct ListReference {
    QString list;       // orszagok, tipusok, ugyvedek
    QString listColumn; // the list's one column, also its key
    QString table;
    QString column;
};

const QList<ListReference> &listReferences();

// Makes the database itself keep the lookup lists and their users together: a value that
// any row uses cannot be deleted (the error RelatedRecords), and a renamed value is carried
// to every row that named it, in the same statement. Each usage test is served by an index.
// A reference whose table or column the database lacks is left out, so that a delete never
// fails on a missing column. Brings the rules of an older database up to date; call it
// inside a transaction.
void ensureListRules(db::Database &d);

} // namespace core

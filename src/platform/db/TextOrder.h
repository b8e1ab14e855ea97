#pragma once

#include <QString>
#include <functional>

namespace db {

class Database;

// Indexes on text keep their rows in the text comparison's order, which comes from ICU;
// a new ICU (the system's next release) may order Hungarian otherwise, and every such
// index would then be silently out of order. The database keeps the comparison's version
// it was indexed with; at open a database indexed with another one has those indexes
// rebuilt before anything reads them.
using IndexProgress = std::function<void(qint64 done, qint64 total)>;

// The version of the text comparison this program runs with (ICU's collator version).
QString textOrderVersion();

// Records the version in a new database.
void recordTextOrder(Database &d);

// Rebuilds the indexes that use the text comparison when the database was indexed with
// another version (or does not say which), then records this one. True when it rebuilt.
// Throws DbError when they must be rebuilt and cannot be (the file locked or read-only).
bool keepIndexesInTextOrder(Database &d, const IndexProgress &progress = {});

} // namespace db

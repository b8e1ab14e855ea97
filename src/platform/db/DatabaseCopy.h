#pragma once

#include <QString>

namespace db {

// Writes a copy of the database file `source` to `target` that holds every committed
// change and nothing half-written, although other programs may write to the database
// meanwhile: the bytes are read under the database's own read lock. The copy is written
// to a temporary file beside the target and renamed over it only when it is complete and
// synced, so a failed or interrupted copy leaves the target as it was. An existing
// target that cannot be written (a read-only file) is not replaced. Throws DbError with
// the system's reason.
void copyDatabase(const QString &source, const QString &target);

} // namespace db

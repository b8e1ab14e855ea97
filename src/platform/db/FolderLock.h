#pragma once

#include <QString>

namespace db {

// Marks a program's use of a data folder by a byte-range lock on the file "Kalvora.lck"
// in it: shared while the database is open, exclusive while the database file is being
// replaced. Byte-range locks reach the other workstations through network file systems;
// SQLite's own locks are taken and dropped with each statement and cannot say that
// another program has the database open.
class FolderLock {
public:
    enum class Mode { None, Shared, Exclusive };
    static constexpr const char *kFileName = "Kalvora.lck";

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Takes the lock on the folder, or changes the one held there to the mode; waits up to
    // waitMs while another program holds one that conflicts. Throws DbError (Locked) when
    // it is still held, with a text that says what the other program does. A folder in
    // which no lock file can be made (read-only) gives Mode::None for a shared lock.
    void acquire(const QString &folder, Mode mode, int waitMs = 0);
    void release();

    Mode mode() const { return m_mode; }
    const QString &folder() const { return m_folder; }

private:
    bool tryLock(Mode mode, int &error);

    QString m_folder;
    int m_fd = -1;
    Mode m_mode = Mode::None;
};

} // namespace db

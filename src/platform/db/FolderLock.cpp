/*
 * Holds a data folder by a one-byte lock on a file inside it. acquire() opens that file, or keeps
 * the one already open for the same folder, then repeats tryLock() until it succeeds, meets an
 * error that waiting cannot cure, or runs out of time. The lock lives as long as the descriptor in
 * m_fd, so release(), which the destructor also calls, gives it up by closing.
 */
#include "FolderLock.h"

#include "DbError.h"
#include "FileOps.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

constexpr int kPollMs = 50;

} // namespace

FolderLock::~FolderLock()
{
    release();
}

void FolderLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing drops the lock
    m_fd = -1;
    m_mode = Mode::None;
    m_folder.clear();
}

// Open-file-description locks belong to this open file, not to the process, so two
// holders in one process exclude each other as two programs do; where the file system
// has none, the classic process-wide lock stands in.
bool FolderLock::tryLock(Mode mode, int &error)
{
    // The zeroed struct matters: an open-file-description lock is refused unless l_pid is 0.
    struct flock fl {};
    fl.l_type = mode == Mode::Exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    // One byte at offset 0 is enough, and it may lie past the end of an empty file.
    fl.l_len = 1;
    if (::fcntl(m_fd, F_OFD_SETLK, &fl) == 0)
        return true;
    error = errno;
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP) {
        fl.l_pid = 0;
        if (::fcntl(m_fd, F_SETLK, &fl) == 0)
            return true;
        error = errno;
    }
    return false;
}

void FolderLock::acquire(const QString &folder, Mode mode, int waitMs)
{
    if (mode == Mode::None) {
        release();
        return;
    }
    // Another folder's lock is dropped before the new one is tried, so a failure below leaves
    // neither held.
    if (m_fd >= 0 && QDir(m_folder) != QDir(folder))
        release();
    const QString path = files::findCaseless(folder, QString::fromLatin1(kFileName));
    if (m_fd < 0) {
        const QByteArray name = QFile::encodeName(path);
        // O_EXCL tells a file made here, whose rights may be set, from one that was there already.
        // O_CLOEXEC keeps a started program from inheriting the descriptor and with it the lock.
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
        if (m_fd >= 0)
            ::fchmod(m_fd, 0660); // every user of the office's group locks it, whatever the umask
        else if (errno == EEXIST)
            m_fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        if (m_fd < 0 && mode == Mode::Shared)
            m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (m_fd < 0) {
            const int e = errno;
            if (mode == Mode::Shared)
                return; // nothing can be marked in a folder that cannot be written
            throw DbError(e == EACCES || e == EROFS || e == EPERM ? ErrorCode::ReadOnly : ErrorCode::General,
                          QStringLiteral("The lock file %1 cannot be made: %2").arg(path, files::errnoText(e)));
        }
        m_folder = folder;
    }
    QElapsedTimer waited;
    waited.start();
    int error = 0;
    while (!tryLock(mode, error)) {
        // Happens when a shared lock had to open the file read-only and an exclusive one is now
        // asked on the same descriptor.
        if (error == EBADF)
            throw DbError(ErrorCode::ReadOnly, QStringLiteral("The lock file %1 cannot be written.").arg(path));
        if (error != EAGAIN && error != EACCES) {
            throw DbError(ErrorCode::General,
                          QStringLiteral("The data folder %1 cannot be locked (%2): %3").arg(folder, path, files::errnoText(error)));
        }
        // Checked after a failed try, so waitMs 0 still tries once; with 120, tries fall at about
        // 0, 50, 100 and 150 ms, and the last one throws.
        if (waited.elapsed() >= waitMs) {
            if (mode == Mode::Exclusive)
                throw DbError(ErrorCode::Locked,
                              QStringLiteral("The database in %1 is open in another program (on this or another "
                                             "workstation). Close the program there first.")
                                  .arg(folder));
            throw DbError(ErrorCode::Locked,
                          QStringLiteral("The database in %1 is being replaced by a restore in another program. Try "
                                         "again when it is done.")
                              .arg(folder));
        }
        QThread::msleep(kPollMs);
    }
    m_mode = mode;
}

} // namespace db

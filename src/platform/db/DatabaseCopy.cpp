/*
 * Copies a database by way of a temporary file that is renamed over the target at the end.
 * copyDatabase probes the target, makes the temporary file and opens a Snapshot, whose read
 * transaction has to last until everything is copied. The journal mode picks the way: raw bytes
 * through SQLite's own file object, or SQLite's backup for write-ahead mode. Mode bits, sync,
 * close and rename follow in that order; an exception up to the rename removes the temporary file
 * and is passed on.
 */
#include "DatabaseCopy.h"

#include "DbError.h"
#include "FileOps.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace db {

namespace {

constexpr int kBusyTimeoutMs = 5000;
constexpr int kChunk = 1 << 20;

// A connection of its own to the source, holding the database's read lock while it lives.
class Snapshot {
public:
    explicit Snapshot(const QString &path) : m_path(path)
    {
        // Read-write, so that a journal a crashed writer left behind is rolled back first.
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail(QStringLiteral("cannot be opened"));
        // A lock held by a writer is waited for up to five seconds; after that the reads below
        // fail with SQLITE_BUSY, which fail() turns into ErrorCode::Locked.
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
        exec("BEGIN");
        // BEGIN alone takes no lock in SQLite; the first read does. Without this SELECT a writer
        // could still change the file while its bytes are copied.
        exec("SELECT count(*) FROM sqlite_master");
        m_inTransaction = true;
    }
    ~Snapshot()
    {
        if (m_inTransaction)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    Snapshot(const Snapshot &) = delete;
    Snapshot &operator=(const Snapshot &) = delete;

    sqlite3 *handle() const { return m_db; }

    QString journalMode()
    {
        sqlite3_stmt *s = nullptr;
        QString mode;
        if (sqlite3_prepare_v2(m_db, "PRAGMA journal_mode", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            mode = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0))).toLower();
        sqlite3_finalize(s);
        return mode;
    }

    // The file as SQLite has it open: reading through it takes no second descriptor,
    // whose closing would drop the process's locks on the file.
    sqlite3_file *file()
    {
        // The pointer belongs to the connection, so it is good only while this Snapshot lives. A
        // null pMethods means that SQLite has no file open behind it.
        sqlite3_file *f = nullptr;
        if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
            throw DbError(ErrorCode::General, QStringLiteral("The database file %1 cannot be read.").arg(m_path));
        return f;
    }

    void end()
    {
        // Cleared first so that the destructor does not roll back a transaction already ended.
        // Nothing was written, so COMMIT merely gives up the read lock.
        m_inTransaction = false;
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }

    [[noreturn]] void fail(const QString &what) const
    {
        const int rc = m_db ? sqlite3_extended_errcode(m_db) : SQLITE_CANTOPEN;
        const QString reason = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        ErrorCode code = ErrorCode::General;
        // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and
        // 517 & 0xff gives 5, SQLITE_BUSY.
        switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: code = ErrorCode::Locked; break;
        case SQLITE_NOTADB: code = ErrorCode::NotADatabase; break;
        case SQLITE_CORRUPT: code = ErrorCode::Damaged; break;
        case SQLITE_CANTOPEN: code = ErrorCode::FileNotFound; break;
        default: break;
        }
        throw DbError(code, QStringLiteral("The database file %1 %2: %3").arg(m_path, what, reason));
    }

private:
    void exec(const char *sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(QStringLiteral("cannot be read"));
    }

    QString m_path;
    sqlite3 *m_db = nullptr;
    bool m_inTransaction = false;
};

[[noreturn]] void cannotWrite(const QString &path, int e)
{
    const ErrorCode code = (e == EACCES || e == EPERM || e == EROFS) ? ErrorCode::ReadOnly : ErrorCode::General;
    throw DbError(code, QStringLiteral("The file %1 cannot be written: %2").arg(path, files::errnoText(e)));
}

// write() may take fewer bytes than asked: of 1048576 bytes it may take 1000000, and the next
// round then writes the other 48576. A call broken off by a signal is made again.
void writeAll(int fd, const char *data, qint64 size, const QString &path)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            cannotWrite(path, errno);
        }
        data += n;
        size -= n;
    }
}

void copyBytes(Snapshot &snapshot, int fd, const QString &source, const QString &temp)
{
    sqlite3_file *f = snapshot.file();
    sqlite3_int64 size = 0;
    // The size is asked once, which is enough because the snapshot's lock keeps writers from
    // committing to the file in rollback-journal mode.
    if (f->pMethods->xFileSize(f, &size) != SQLITE_OK)
        throw DbError(ErrorCode::General, QStringLiteral("The size of the database file %1 cannot be read.").arg(source));
    std::vector<char> buffer(kChunk);
    for (sqlite3_int64 at = 0; at < size;) {
        // The last piece is cut to what remains: a file of 2621440 bytes goes in pieces of
        // 1048576, 1048576 and 524288. Asking past the end would make xRead report a short read,
        // which counts as failure here.
        const int n = static_cast<int>(std::min<sqlite3_int64>(kChunk, size - at));
        if (f->pMethods->xRead(f, buffer.data(), n, at) != SQLITE_OK)
            throw DbError(ErrorCode::General, QStringLiteral("The database file %1 cannot be read at byte %2.").arg(source).arg(at));
        writeAll(fd, buffer.data(), n, temp);
        at += n;
    }
}

// A database in write-ahead mode keeps committed pages beside the file: SQLite copies it.
void copyPages(Snapshot &snapshot, const QString &source, const QString &temp)
{
    sqlite3 *to = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(temp).constData(), &to, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup *b = sqlite3_backup_init(to, "main", snapshot.handle(), "main");
        if (b) {
            // -1 copies all pages in one step, so success is SQLITE_DONE and not SQLITE_OK. The
            // step's code is kept in rc for the test below.
            rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
        } else {
            rc = sqlite3_errcode(to);
        }
    }
    // The message belongs to the connection and has to be copied out before the close.
    const QString reason = QString::fromUtf8(to ? sqlite3_errmsg(to) : sqlite3_errstr(rc));
    sqlite3_close(to);
    if (rc != SQLITE_DONE)
        throw DbError(ErrorCode::General, QStringLiteral("The database file %1 cannot be copied to %2: %3").arg(source, temp, reason));
}

} // namespace

void copyDatabase(const QString &source, const QString &targetPath)
{
    const QFileInfo targetInfo(targetPath);
    const QString target = targetInfo.absoluteFilePath();
    const QByteArray targetName = QFile::encodeName(target);
    struct stat st;
    if (::stat(targetName.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            cannotWrite(target, EISDIR);
        // Renaming over it would replace a file its owner protected: it must take writing.
        const int probe = ::open(targetName.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        // The probe opens without O_CREAT or O_TRUNC, so the target's contents stay as they are;
        // O_NONBLOCK keeps it from hanging on a pipe.
        if (probe < 0)
            cannotWrite(target, errno);
        ::close(probe);
    }

    // The temporary file lies in the target's folder because rename() cannot cross file systems.
    // mkostemp writes the real name into tempName and makes the file with mode 0600, so others
    // cannot read it while it fills.
    QByteArray tempName = targetName + ".kalvora-XXXXXX";
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0)
        cannotWrite(target, errno);
    const QString temp = QFile::decodeName(tempName);
    bool open = true;
    try {
        {
            Snapshot snapshot(source);
            if (snapshot.journalMode() == QLatin1String("wal"))
                copyPages(snapshot, source, temp);
            else
                copyBytes(snapshot, fd, source, temp);
            snapshot.end();
        }
        // The copy is as private as the database it was made of.
        struct stat src;
        // fchmod ignores the umask, and the mask drops execute and special bits: 0755 becomes
        // 0644, 0660 stays. If the source cannot be examined, the copy keeps 0600.
        if (::stat(QFile::encodeName(source).constData(), &src) == 0)
            ::fchmod(fd, src.st_mode & 0666);
        // This also covers pages copyPages wrote through SQLite's own descriptor, since fsync
        // works on the file and not on the descriptor.
        if (::fsync(fd) != 0)
            cannotWrite(target, errno);
        // Cleared before the close, because the descriptor is given up even when close() reports
        // an error; the handler must not close that number again.
        open = false;
        if (::close(fd) != 0)
            cannotWrite(target, errno);
        files::replaceWith(temp, target);
    } catch (...) {
        if (open)
            ::close(fd);
        ::unlink(tempName.constData());
        throw;
    }
    // Done after the try block: the target is already replaced, and no temporary file is left to
    // remove.
    files::syncFolder(targetInfo.absolutePath());
}

} // namespace db

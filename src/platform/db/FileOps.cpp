/*
 * Finds, compares, keeps, replaces and removes files through Qt and POSIX calls. keepAs gives a
 * file a second name without overwriting, by a hard link or else through copyFileSynced, while
 * replaceWith overwrites by rename; syncFolder then makes such a change of names last. Failed
 * copies, links and renames are thrown as DbError, whereas removal and folder sync report nothing.
 */
#include "FileOps.h"

#include "DbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db::files {

QString errnoText(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

bool exists(const QString &path)
{
    struct stat st;
    // lstat does not follow links, so a symbolic link whose target is gone still counts as
    // existing.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// An exact match wins over one that differs in case; among several of the latter the first listed
// is taken. With no match the exact path comes back, so a result does not prove that the file
// exists.
QString findCaseless(const QString &folder, const QString &name)
{
    const QString exact = QDir(folder).filePath(name);
    if (exists(exact))
        return exact;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(e);
    return exact;
}

void removeDatabaseFiles(const QString &path)
{
    // The side files go too, since SQLite would take a leftover journal for that of a new database
    // made at the same path.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void fileError(const QString &what, const QString &path, int e)
{
    const ErrorCode code = (e == EACCES || e == EPERM || e == EROFS) ? ErrorCode::ReadOnly : ErrorCode::General;
    throw DbError(code, QStringLiteral("%1 %2: %3").arg(what, path, errnoText(e)));
}

void copyFileSynced(const QString &from, const QString &to)
{
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly))
        throw DbError(ErrorCode::General, QStringLiteral("The file %1 cannot be read: %2").arg(from, in.errorString()));
    // NewOnly makes the open fail when the file exists, so nothing is overwritten.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw DbError(ErrorCode::ReadOnly,
                      QStringLiteral("The file %1 cannot be written: %2").arg(to, out.errorString()));
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            throw DbError(ErrorCode::General,
                          QStringLiteral("The file %1 cannot be read: %2").arg(from, in.errorString()));
        if (out.write(chunk) != chunk.size())
            throw DbError(ErrorCode::ReadOnly,
                          QStringLiteral("The file %1 cannot be written: %2").arg(to, out.errorString()));
    }
    // flush() hands Qt's buffer to the system first; fsync can only sync what the system already
    // has.
    if (!out.flush() || ::fsync(out.handle()) != 0)
        throw DbError(ErrorCode::ReadOnly,
                      QStringLiteral("The file %1 cannot be written: %2").arg(to, out.errorString()));
}

// A hard link costs nothing; where the file system has none, a synced copy takes its place.
void keepAs(const QString &from, const QString &to)
{
    const QByteArray src = QFile::encodeName(from), dst = QFile::encodeName(to);
    // Fails with EEXIST when the new name is taken. After a link both names are one file: writing
    // into `from` would change `to` as well, while renaming another file over `from` leaves it
    // alone.
    if (::link(src.constData(), dst.constData()) == 0)
        return;
    const int e = errno;
    // These errors mean that no link can be made here (other file system, no support, too many
    // links), and a copy may still work. Others, such as EEXIST or EACCES, end the attempt.
    if (e != EPERM && e != EXDEV && e != EMLINK && e != ENOTSUP && e != EOPNOTSUPP && e != ENOSYS)
        fileError(QStringLiteral("The old file cannot be kept as"), to, e);
    const QString partial = to + QStringLiteral(".partial");
    // A partial file left by an earlier attempt would make copyFileSynced refuse to start.
    QFile::remove(partial);
    copyFileSynced(from, partial);
    const QByteArray tmp = QFile::encodeName(partial);
    if (::renameat2(AT_FDCWD, tmp.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) != 0) {
        const int r = errno;
        // A plain rename is tried only when the system or file system does not know
        // RENAME_NOREPLACE. As it would overwrite, exists() is asked first; an EEXIST from
        // renameat2 goes straight to the error.
        if ((r != EINVAL && r != ENOSYS && r != ENOTSUP) || exists(to) ||
            ::rename(tmp.constData(), dst.constData()) != 0) {
            QFile::remove(partial);
            fileError(QStringLiteral("The old file cannot be kept as"), to, r);
        }
    }
}

void replaceWith(const QString &from, const QString &to)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        fileError(QStringLiteral("The new file cannot be put in place as"), to, errno);
}

bool samePlace(const QString &a, const QString &b)
{
    struct stat sa, sb;
    // Device and inode tell whether two paths reach one file, even through links or different
    // spellings.
    if (::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // When either file cannot be examined, say because it is not made yet, the names decide
    // without regard to case, and then the folders: Data.db and data.DB in one folder count as the
    // same place.
    const QFileInfo fa(a), fb(b);
    if (fa.fileName().compare(fb.fileName(), Qt::CaseInsensitive) != 0)
        return false;
    struct stat da, db;
    if (::stat(QFile::encodeName(fa.absolutePath()).constData(), &da) != 0 ||
        ::stat(QFile::encodeName(fb.absolutePath()).constData(), &db) != 0)
        return false;
    return da.st_dev == db.st_dev && da.st_ino == db.st_ino;
}

} // namespace db::files

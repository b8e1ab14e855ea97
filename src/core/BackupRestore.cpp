#include "BackupRestore.h"

#include "DatabaseCopy.h"
#include "FileOps.h"
#include "JetConverter.h"
#include "OfficeSchema.h"
#include "Program.h"
#include "Workgroup.h"

#include <QFile>
#include <QFileInfo>

namespace core {

namespace {

const char *const kJournals[] = {"-journal", "-wal"};

QString readyFile(const QString &database)
{
    return database + QStringLiteral(".restore");
}

db::Account officeAccount(Program &program)
{
    const AccountSettings a = program.accountSettings();
    if (!a.problem.isEmpty())
        throw db::DbError(db::ErrorCode::InvalidAccount, a.problem);
    return db::Account{program.state().mdwfajl, a.name, a.password};
}

// A backup of the older program is a copy of its Jet database: it is brought over into a
// database of ours that belongs to the office's workgroup file.
void bringOver(Program &program, const QString &source, const QString &ready, const db::Account &office)
{
    const QString workgroup = ready + QStringLiteral(".mdw");
    QFile::remove(workgroup);
    const db::Account own{workgroup, office.name, office.password};
    ui::Progress *progress = program.services().progress;
    const QString name = QFileInfo(source).fileName();
    auto report = [&](qint64 done, qint64 total) {
        if (progress)
            progress->show(QStringLiteral("%1: %2 of %3 rows brought over").arg(name).arg(done).arg(total), done, total);
    };
    try {
        db::jet::JetConverter::convert(source, ready, own, officeKeys(), report);
        const QString id = db::Workgroup::read(office.workgroupPath).databaseId();
        db::Database::open(ready, own)->execute(db::Query(QStringLiteral("UPDATE msys_workgroup SET id = ?"), {id}));
    } catch (...) {
        if (progress)
            progress->finish();
        QFile::remove(workgroup);
        throw;
    }
    if (progress)
        progress->finish();
    QFile::remove(workgroup);
}

// What the open asks of a database, and a clean integrity check of every page. The check
// leaves out only the comparison of each index with its table: five times faster on a
// large office, and what damages a file on its way to and from a backup medium (a cut,
// a bad sector) shows in its pages.
void check(const QString &ready, const db::Account &office)
{
    const auto d = db::Database::open(ready, office);
    if (!d->hasTable(QStringLiteral("parameterek")))
        throw db::DbError(db::ErrorCode::ForeignTables,
                          QStringLiteral("The file %1 holds no Kalvora tables.").arg(ready));
    const db::Database::Rows verdict = d->select(db::Query(QStringLiteral("PRAGMA quick_check")));
    const QString first = verdict.rows.isEmpty() ? QString() : verdict.rows.first().value(0).toString();
    if (first != QLatin1String("ok"))
        throw db::DbError(db::ErrorCode::Damaged, QStringLiteral("The file %1 is damaged: %2").arg(ready, first));
    d->close();
}

} // namespace

bool tooLargeForDriveA(qint64 databaseSize, const QString &target)
{
    return databaseSize >= 1210001 && target.startsWith(QLatin1Char('A'));
}

QString forbiddenBackupTarget(Program &program, const QString &target)
{
    const Adateler &s = program.state();
    const QString folder = QFileInfo(s.adatfajl).absolutePath();
    const struct {
        QString path;
        const char *what;
    } files[] = {
        {s.adatfajl, "the database"},
        {s.adatfajl + QStringLiteral("-journal"), "the database's journal"},
        {s.adatfajl + QStringLiteral("-wal"), "the database's journal"},
        {s.adatfajl + QStringLiteral("-shm"), "the database's journal"},
        {previousDatabase(s.adatfajl), "the database kept by a restore"},
        {readyFile(s.adatfajl), "the database a restore makes ready"},
        {s.mdwfajl, "the workgroup file"},
        {db::files::findCaseless(folder, QString::fromLatin1(db::FolderLock::kFileName)), "the data folder's lock file"},
        {program.programFile(QStringLiteral("velk.ini")), "a settings file"},
        {program.programFile(QStringLiteral("kalvora.conf")), "a settings file"},
    };
    for (const auto &f : files)
        if (!f.path.isEmpty() && db::files::samePlace(target, f.path))
            return QStringLiteral("The file %1 is %2 of the office (%3): a backup may not be written over it.")
                .arg(target, QString::fromLatin1(f.what), f.path);
    return {};
}

QString prepareRestore(Program &program, const QString &source)
{
    const QString database = program.state().adatfajl;
    const QString ready = readyFile(database);
    if (db::files::samePlace(source, database) || db::files::samePlace(source, ready))
        throw db::DbError(db::ErrorCode::General,
                          QStringLiteral("The file %1 is the office's database itself: it cannot be restored over itself.")
                              .arg(source));
    const db::Account office = officeAccount(program);
    switch (db::fileKind(source)) {
    case db::FileKind::Missing:
        throw db::DbError(db::ErrorCode::FileNotFound, QStringLiteral("The file %1 does not exist.").arg(source));
    case db::FileKind::Unreadable: {
        QFile f(source);
        f.open(QIODevice::ReadOnly);
        throw db::DbError(db::ErrorCode::ReadOnly, QStringLiteral("The file %1 cannot be read: %2").arg(source, f.errorString()));
    }
    case db::FileKind::Empty:
        throw db::DbError(db::ErrorCode::NotADatabase,
                          QStringLiteral("The file %1 is empty: it is not a backup of a Kalvora database.").arg(source));
    case db::FileKind::Unknown:
        throw db::DbError(db::ErrorCode::NotADatabase,
                          QStringLiteral("The file %1 is not a backup of a Kalvora database.").arg(source));
    case db::FileKind::Jet:
    case db::FileKind::SQLite:
        break;
    }
    db::files::removeDatabaseFiles(ready);
    try {
        if (db::fileKind(source) == db::FileKind::Jet)
            bringOver(program, source, ready, office);
        else
            db::copyDatabase(source, ready);
        check(ready, office);
    } catch (const db::DbError &e) {
        db::files::removeDatabaseFiles(ready);
        // The user knows the file by the name chosen.
        throw db::DbError(e.code(), QString(e.text()).replace(ready, source));
    }
    return ready;
}

QString previousDatabase(const QString &database)
{
    return database + QStringLiteral(".before-restore");
}

void installRestore(const QString &ready, const QString &database)
{
    const QString kept = previousDatabase(database);
    db::files::removeDatabaseFiles(kept);
    db::files::keepAs(database, kept);
    try {
        for (const char *j : kJournals)
            if (db::files::exists(database + QLatin1String(j)))
                db::files::replaceWith(database + QLatin1String(j), kept + QLatin1String(j));
        QFile::remove(database + QStringLiteral("-shm"));
        db::files::replaceWith(ready, database);
    } catch (...) {
        putBackPrevious(database);
        throw;
    }
    db::files::syncFolder(QFileInfo(database).absolutePath());
}

void putBackPrevious(const QString &database)
{
    const QString kept = previousDatabase(database);
    if (!db::files::exists(kept))
        return;
    // What the restored file left beside it must not reach the previous one.
    for (const char *j : {"-journal", "-wal", "-shm"})
        QFile::remove(database + QLatin1String(j));
    if (db::files::samePlace(kept, database))
        QFile::remove(kept);
    else
        db::files::replaceWith(kept, database);
    for (const char *j : kJournals)
        if (db::files::exists(kept + QLatin1String(j)))
            db::files::replaceWith(kept + QLatin1String(j), database + QLatin1String(j));
    db::files::syncFolder(QFileInfo(database).absolutePath());
}

void dropPrevious(const QString &database)
{
    db::files::removeDatabaseFiles(previousDatabase(database));
}

} // namespace core

#include "JetConverter.h"

#include "FileOps.h"
#include "Workgroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db::jet {

namespace {

constexpr qint64 kProgressStep = 1000;

using files::exists;
using files::findCaseless;
using files::keepAs;
using files::removeDatabaseFiles;
using files::replaceWith;
using files::syncFolder;

bool sameContent(const QString &a, const QString &b)
{
    struct stat sa, sb;
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino)
        return true;
    if (sa.st_size != sb.st_size)
        return false;
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd()) {
        const QByteArray x = fa.read(1 << 20);
        if (x != fb.read(1 << 20))
            return false;
    }
    return true;
}

bool isOurWorkgroup(const QString &path)
{
    try {
        Workgroup::read(path);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

void requireWritableFolder(const QString &folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".kalvora-write-test-XXXXXX")));
    if (!probe.open())
        throw DbError(ErrorCode::ReadOnly,
                      QStringLiteral("The data folder %1 cannot be written (%2): the database cannot be "
                                     "converted there. Nothing was changed.")
                          .arg(folder, probe.errorString()));
}

// A date becomes the text the program writes its dates in: "yyyy.mm.dd", with the time
// only when it has one, as the engine turned a date into text. So an older case table
// whose dates were still Date columns fits the 15-character text columns of the upgrade.
QString dateText(const QDateTime &d)
{
    if (d.time() == QTime(0, 0))
        return d.toString(QStringLiteral("yyyy.MM.dd"));
    return d.toString(d.time().msec() ? QStringLiteral("yyyy.MM.dd hh:mm:ss.zzz") : QStringLiteral("yyyy.MM.dd hh:mm:ss"));
}

struct TablePlan {
    const JetTable *table;
    QList<int> carried; // Jet column positions, in order
    QList<ColumnDef> defs;
};

} // namespace

std::optional<ColumnDef> JetConverter::columnFor(const JetColumn &c)
{
    switch (c.type) {
    case JetType::Text: return ColumnDef::text(c.name, c.size);
    case JetType::Memo: return ColumnDef::memo(c.name);
    case JetType::Bool: return ColumnDef::yesNo(c.name);
    case JetType::Byte:
    case JetType::Integer: return ColumnDef::whole(c.name);
    case JetType::Long: return c.autoNumber ? ColumnDef::autoNumber(c.name) : ColumnDef::whole(c.name);
    case JetType::Single:
    case JetType::Double:
    case JetType::Currency:
    case JetType::Numeric: return ColumnDef::real(c.name);
    case JetType::DateTime: return ColumnDef::date(c.name);
    case JetType::ReplicationId: return ColumnDef::text(c.name, 38); // "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"
    case JetType::Binary:
    case JetType::Ole:
        return ColumnDef{c.name, ColumnKind::Other, 0}; // no declared type: it keeps the bytes as they are
    case JetType::Complex: break;
    }
    return std::nullopt;
}

QVariant JetConverter::valueFor(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return dateText(v.toDateTime());
    return v;
}

ConversionReport JetConverter::convert(const QString &jetPath, const QString &newPath, const Account &account,
                                       const KeyMap &keys, const Progress &progress, const JetReader::Options &options)
{
    if (exists(newPath))
        throw DbError(ErrorCode::General,
                      QStringLiteral("The file %1 exists already; it is not overwritten.").arg(newPath));
    if (exists(account.workgroupPath))
        throw DbError(
            ErrorCode::General,
            QStringLiteral("The workgroup file %1 exists already; it is not overwritten.").arg(account.workgroupPath));

    const JetReader reader(jetPath, options);
    ConversionReport report;
    QList<TablePlan> plans;
    qint64 total = 0;
    for (const JetTable &t : reader.tables()) {
        TablePlan plan{&t, {}, {}};
        for (int i = 0; i < t.columns.size(); ++i) {
            if (const auto def = columnFor(t.columns[i])) {
                plan.carried << i;
                plan.defs << *def;
            } else {
                report.skippedColumns << SkippedColumn{t.name, t.columns[i].name, t.columns[i].type};
            }
        }
        if (plan.defs.isEmpty())
            throw DbError(ErrorCode::General,
                          QStringLiteral("The table %1 of the Jet database %2 has no column that can be carried over.")
                              .arg(t.name, jetPath));
        total += t.rowCount;
        plans << plan;
    }

    std::unique_ptr<Database> db;
    try {
        db = Database::create(newPath, account);
        qint64 copied = 0;
        if (progress)
            progress(0, total);
        for (const TablePlan &plan : plans) {
            const JetTable &t = *plan.table;
            const QString where =
                QStringLiteral("Converting the table %1 of the Jet database %2: ").arg(t.name, jetPath);
            db->createTable(t.name, plan.defs);
            QStringList names, marks;
            for (const ColumnDef &d : plan.defs) {
                names << quoteIdentifier(d.name);
                marks << QStringLiteral("?");
            }
            const QString sql =
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(quoteIdentifier(t.name), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
            QSqlQuery insert(db->connection());
            if (!insert.prepare(sql))
                db->fail(insert.lastError(), sql);
            db->beginTransaction();
            qint64 row = 0;
            reader.readRows(t.name, [&](const QVariantList &values) {
                ++row;
                for (int i = 0; i < plan.carried.size(); ++i)
                    insert.bindValue(i, valueFor(values[plan.carried[i]]));
                if (!insert.exec()) {
                    try {
                        db->fail(insert.lastError(), sql);
                    } catch (const DbError &e) {
                        // A value longer than its column is reported, never cut to fit.
                        throw DbError(e.code(), where + QStringLiteral("row %1: ").arg(row) + e.text() +
                                                    QStringLiteral(" Nothing was cut; the conversion was stopped."));
                    }
                }
                if (++copied % kProgressStep == 0 && progress)
                    progress(copied, total);
            });
            db->commit();
            report.tables << t.name;
            report.rows += row;
            if (progress)
                progress(copied, total);
        }

        for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
            const TablePlan *plan = nullptr;
            for (const TablePlan &candidate : plans)
                if (candidate.table->name.compare(it.key(), Qt::CaseInsensitive) == 0)
                    plan = &candidate;
            for (const IndexDef &index : it.value()) {
                if (!plan) {
                    report.keysNotMade << it.key() + QLatin1Char('.') + index.name;
                    continue;
                }
                const JetTable *t = plan->table;
                // SQLite takes a quoted name that matches no column for a text constant and
                // would index that instead.
                for (const QString &column : index.columns) {
                    const bool known = std::any_of(plan->defs.cbegin(), plan->defs.cend(), [&](const ColumnDef &c) {
                        return c.name.compare(column, Qt::CaseInsensitive) == 0;
                    });
                    if (!known)
                        throw DbError(ErrorCode::NoSuchItem,
                                      QStringLiteral("The key %1 cannot be made: the table %2 of the Jet database %3 "
                                                     "has no column %4.")
                                          .arg(index.name, t->name, jetPath, column));
                }
                try {
                    db->createIndex(t->name, index);
                } catch (const DbError &e) {
                    throw DbError(
                        e.code(),
                        QStringLiteral("The key %1 (%2) of the table %3 cannot be made from the Jet "
                                       "database %4: %5")
                            .arg(index.name, index.columns.join(QStringLiteral(", ")), t->name, jetPath, e.text()));
                }
            }
        }

        for (const TablePlan &plan : plans) {
            const Database::Rows n =
                db->select(Query(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(plan.table->name))));
            const qint64 written = n.rows.isEmpty() ? -1 : n.rows.first().value(0).toLongLong();
            if (written != plan.table->rowCount)
                throw DbError(ErrorCode::Damaged,
                              QStringLiteral("The table %1 holds %2 rows in the Jet database %3, but %4 in the new "
                                             "database %5.")
                                  .arg(plan.table->name)
                                  .arg(plan.table->rowCount)
                                  .arg(jetPath)
                                  .arg(written)
                                  .arg(newPath));
        }
        const Database::Rows check = db->select(Query(QStringLiteral("PRAGMA integrity_check")));
        const QString verdict = check.rows.size() == 1 ? check.rows.first().value(0).toString() : QString();
        if (verdict != QLatin1String("ok"))
            throw DbError(ErrorCode::Damaged,
                          QStringLiteral("The new database %1 fails its integrity check: %2").arg(newPath, verdict));
        db->close();
    } catch (...) {
        if (db)
            db->close();
        removeDatabaseFiles(newPath);
        QFile::remove(account.workgroupPath);
        throw;
    }
    return report;
}

// The in-place order. Until the last two renames the office's files are only added to:
// the Jet file and the old workgroup file get a second name (.jet, a hard link, or a
// synced copy), and the new files are written under .converting names. Then
//   1. the new workgroup file replaces the old one (rename, atomic),
//   2. the new database replaces the Jet file (rename, atomic).
// The database name therefore always holds either the Jet file or the finished new
// database: an interruption before step 2 leaves a Jet file there, so the next start
// converts again, and that run recognises its own .jet names (the same file or the same
// bytes as the original, or for the workgroup an already new one in place) and goes on.
// Replacing the workgroup file first matters: after step 1 the program still sees a Jet
// database and never reads that workgroup file; the other order would leave the new
// database beside a workgroup file it cannot use. Leftover .converting files, and any
// journal SQLite left beside them, are removed before the new ones are written.
ConversionReport JetConverter::convertInPlace(const QString &dataFolder, const QString &jetFileName,
                                              const Account &account, const KeyMap &keys, const Progress &progress,
                                              const JetReader::Options &options)
{
    if (!QFileInfo(dataFolder).isDir())
        throw DbError(ErrorCode::FileNotFound, QStringLiteral("The data folder %1 does not exist.").arg(dataFolder));
    const QString jet = findCaseless(dataFolder, jetFileName);
    const QFileInfo wgInfo(account.workgroupPath);
    const QString wgFolder = wgInfo.absolutePath();
    const QString workgroup = findCaseless(wgFolder, wgInfo.fileName());
    const QString jetKept = jet + QStringLiteral(".jet");
    const QString jetNew = jet + QStringLiteral(".converting");
    const QString wgKept = workgroup + QStringLiteral(".jet");
    const QString wgNew = workgroup + QStringLiteral(".converting");

    switch (fileKind(jet)) {
    case FileKind::Missing:
        throw DbError(ErrorCode::FileNotFound, QStringLiteral("The Jet database file %1 does not exist.").arg(jet));
    case FileKind::SQLite:
        throw DbError(
            ErrorCode::NotADatabase,
            QStringLiteral("The file %1 is an SQLite database already; there is nothing to convert.").arg(jet));
    default: break; // the reader names any other fault
    }
    if (exists(jetKept) && !sameContent(jet, jetKept))
        throw DbError(ErrorCode::General,
                      QStringLiteral("The file %1 exists already and is not a copy of %2; it is not "
                                     "overwritten. Move it elsewhere and convert again. Nothing was "
                                     "changed.")
                          .arg(jetKept, jet));
    const bool wgExists = exists(workgroup);
    const bool wgIsNew = wgExists && isOurWorkgroup(workgroup);
    if (exists(wgKept) && wgExists && !wgIsNew && !sameContent(workgroup, wgKept))
        throw DbError(ErrorCode::General,
                      QStringLiteral("The file %1 exists already and is not a copy of %2; it is not "
                                     "overwritten. Move it elsewhere and convert again. Nothing was "
                                     "changed.")
                          .arg(wgKept, workgroup));
    requireWritableFolder(dataFolder);
    if (wgFolder != QFileInfo(dataFolder).absoluteFilePath())
        requireWritableFolder(wgFolder);

    removeDatabaseFiles(jetNew);
    QFile::remove(wgNew);
    QFile::remove(jetKept + QStringLiteral(".partial"));
    QFile::remove(wgKept + QStringLiteral(".partial"));

    const ConversionReport report =
        convert(jet, jetNew, Account{wgNew, account.name, account.password}, keys, progress, options);
    try {
        if (!exists(jetKept))
            keepAs(jet, jetKept);
        if (wgExists && !wgIsNew && !exists(wgKept))
            keepAs(workgroup, wgKept);
        syncFolder(dataFolder);
        syncFolder(wgFolder);
        replaceWith(wgNew, workgroup);
        replaceWith(jetNew, jet);
        syncFolder(wgFolder);
        syncFolder(dataFolder);
    } catch (...) {
        // The office's files are as they were, or in the state the next run completes.
        if (fileKind(jet) == FileKind::Jet) {
            removeDatabaseFiles(jetNew);
            if (exists(wgNew))
                QFile::remove(wgNew);
        }
        throw;
    }
    return report;
}

} // namespace db::jet

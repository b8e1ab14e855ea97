/*
 * Creates a new office: account settings, an encrypted-account database with its starting data,
 * and the file naming the data folder. makeOffice() settles the account first, hands it to
 * createOffice(), and writes velk.ini last, so that a newly written one names a folder whose
 * database exists. createOffice() builds tables, indexes, list rules and rows in one transaction
 * on temporary files, then renames them. Failures are reported as db::DbError and end the work at
 * that point.
 */
#include "NewOffice.h"

#include "ListRules.h"
#include "OfficeSchema.h"
#include "Program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <sodium.h>

// The data files are compiled into this static library; they must be named to stay in.
static void initOfficeData()
{
    // Stands outside the namespace because Q_INIT_RESOURCE declares a function that has to be
    // global.
    Q_INIT_RESOURCE(office);
}

namespace core {

namespace {

// Reads a tab-separated resource in UTF-8. A wrong field count throws instead of being padded, so
// callers can index the cells without checking, and a damaged file stops the whole build.
QList<QStringList> readTable(const QString &resource, int columns)
{
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly))
        throw db::DbError(db::ErrorCode::General, QStringLiteral("The data file %1 is missing.").arg(resource));
    QList<QStringList> rows;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (int i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() != columns)
            throw db::DbError(db::ErrorCode::General,
                              QStringLiteral("Line %1 of %2 has %3 fields, not %4.").arg(i + 1).arg(resource).arg(cells.size()).arg(columns));
        rows << cells;
    }
    return rows;
}

void fill(db::Database &d)
{
    d.execute(db::Query(QStringLiteral("INSERT INTO parameterek (kelllogon, tonepulse, elotag, modemport, alapnyelv, verzio, "
                                       "utolsoment) VALUES (0, 1, '', '1', 1, '1.25', '')")));
    const QStringList languages{QStringLiteral("Magyar"), QStringLiteral("Deutsch"), QStringLiteral("English")};
    // Codes start at 1: Magyar is 1, Deutsch 2 and English 3, the same numbers Login uses for its
    // prefixes.
    for (int i = 0; i < languages.size(); ++i)
        d.execute(db::Query(QStringLiteral("INSERT INTO nyelvek (nyelvkod, nyelvnev) VALUES (?, ?)"), {i + 1, languages[i]}));

    for (const QStringList &m : readTable(QStringLiteral(":/office/messages.tsv"), 4))
        d.execute(db::Query(QStringLiteral("INSERT INTO uzenetek (uzenkod, uzen1, uzen2, uzen3) VALUES (?, ?, ?, ?)"),
                            {m[0], m[1], m[2], m[3]}));

    // One caption row per window key, its cells set language by language.
    QStringList keys;
    for (const QStringList &c : readTable(QStringLiteral(":/office/captions.tsv"), 5)) {
        // Several lines may share a window key; the row is inserted at the first of them and the
        // later ones only update it.
        if (!keys.contains(c[0])) {
            d.execute(db::Query(QStringLiteral("INSERT INTO felirat (felirkod) VALUES (?)"), {c[0]}));
            keys << c[0];
        }
        // Cells 2 to 4 hold the texts of languages 1 to 3, and the column name is the language
        // digit followed by cell 1. With "sz1" there, language 2 writes cell 3 into column "2sz1".
        // The name needs quoting because it begins with a digit.
        for (int lang = 1; lang <= 3; ++lang)
            d.execute(db::Query(QStringLiteral("UPDATE felirat SET %1 = ? WHERE felirkod = ?")
                                    .arg(db::quoteIdentifier(QString::number(lang) + c[1])),
                                {c[lang + 1], c[0]}));
    }
}

} // namespace

void createOffice(const QString &dataFolder, const db::Account &account)
{
    initOfficeData();
    if (!QDir().mkpath(dataFolder))
        throw db::DbError(db::ErrorCode::ReadOnly, QStringLiteral("The folder %1 cannot be made.").arg(dataFolder));
    const QDir dir(dataFolder);
    // Either file alone is enough to refuse. Comparing without letter case also catches
    // "KALVORA.MDB" on a file system that tells the two spellings apart.
    for (const QString &entry : dir.entryList(QDir::Files))
        if (entry.compare(QLatin1String("kalvora.mdb"), Qt::CaseInsensitive) == 0 ||
            entry.compare(QLatin1String("vemtar.mdw"), Qt::CaseInsensitive) == 0)
            throw db::DbError(db::ErrorCode::General,
                              QStringLiteral("The folder %1 holds a database already (%2); it is left as it is.")
                                  .arg(dataFolder, entry));

    // Built under other names and moved into place only when whole.
    const QString dbPath = dir.filePath(QStringLiteral("Kalvora.mdb"));
    const QString mdwPath = dir.filePath(QStringLiteral("vemtar.mdw"));
    const QString dbTemp = dbPath + QStringLiteral(".new");
    const QString mdwTemp = mdwPath + QStringLiteral(".new");
    // Leftovers of an interrupted run are cleared so that the build starts from nothing.
    QFile::remove(dbTemp);
    QFile::remove(mdwTemp);
    try {
        auto d = db::Database::create(dbTemp, db::Account{mdwTemp, account.name, account.password});
        d->beginTransaction();
        for (const TableDef &t : officeTables())
            d->createTable(t.name, t.columns, t.indexes);
        for (const QString &sql : listOrderIndexes())
            d->execute(db::Query(sql));
        // Has to follow the table creation, since a reference whose columns do not exist yet would
        // be left out.
        ensureListRules(*d);
        fill(*d);
        d->commit();
        // Closed before the renaming below, because Windows refuses to rename a file that is open.
        d->close();
    } catch (...) {
        QFile::remove(dbTemp);
        QFile::remove(mdwTemp);
        throw;
    }
    // QFile::rename does not overwrite, so a file that appeared in the meantime makes this fail.
    // The database goes last: once it has its final name, the workgroup file is already in place.
    if (!QFile::rename(mdwTemp, mdwPath) || !QFile::rename(dbTemp, dbPath)) {
        QFile::remove(dbTemp);
        QFile::remove(mdwTemp);
        throw db::DbError(db::ErrorCode::ReadOnly, QStringLiteral("The new database cannot be put into %1.").arg(dataFolder));
    }
}

db::Account makeOffice(const QString &programFolder, const QString &dataFolder)
{
    if (!QDir().mkpath(programFolder))
        throw db::DbError(db::ErrorCode::ReadOnly, QStringLiteral("The folder %1 cannot be made.").arg(programFolder));
    // Serves here to find the files beside the program and to read the account settings.
    const Program program(programFolder, Services{});
    const QString conf = program.programFile(QStringLiteral("kalvora.conf"));
    // Existing settings are kept. New ones are read back from the file, so both cases pass the
    // same check for problems.
    if (!QFileInfo::exists(conf))
        writeAccountSettings(conf, QStringLiteral("Dorvanek"), randomPassword());
    const AccountSettings settings = program.accountSettings();
    if (!settings.problem.isEmpty())
        throw db::DbError(db::ErrorCode::InvalidAccount, settings.problem);
    const db::Account account{QDir(dataFolder).filePath(QStringLiteral("vemtar.mdw")), settings.name, settings.password};
    createOffice(dataFolder, account);
    const QString ini = program.programFile(QStringLiteral("velk.ini"));
    // An existing velk.ini stays untouched, even when it names a different folder.
    if (!QFileInfo::exists(ini)) {
        QSaveFile f(ini);
        // One quoted item, as the folder chooser writes it.
        if (!f.open(QIODevice::WriteOnly) ||
            f.write((QStringLiteral("\"path=") + dataFolder + QStringLiteral("\"\r\n")).toUtf8()) < 0 || !f.commit())
            throw db::DbError(db::ErrorCode::ReadOnly, QStringLiteral("%1 cannot be written.").arg(ini));
    }
    return account;
}

QString randomPassword()
{
    // sodium_init() returns 1 when the library is already running, so only a negative result is a
    // failure.
    if (sodium_init() < 0)
        throw db::DbError(db::ErrorCode::General, QStringLiteral("The cryptography library could not be started."));
    unsigned char bytes[18];
    randombytes_buf(bytes, sizeof bytes);
    // 18 bytes become exactly 24 characters, as each 3 bytes give 4, so no "=" padding appears in
    // the settings file.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toBase64(QByteArray::Base64UrlEncoding));
}

void writeAccountSettings(const QString &path, const QString &name, const QString &password)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw db::DbError(db::ErrorCode::ReadOnly, QStringLiteral("The settings file %1 cannot be written.").arg(path));
    // Set before the password is written, so the contents are at no time readable under wider
    // permissions.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(QStringLiteral("; The database account. Readable by the program's owner alone.\n[account]\nname=%1\npassword=%2\n")
                .arg(name, password)
                .toUtf8());
    // QSaveFile remembers a failed write and then refuses to commit, so this one test covers the
    // write above too; an earlier file at the path stays as it was.
    if (!f.commit())
        throw db::DbError(db::ErrorCode::ReadOnly, QStringLiteral("The settings file %1 cannot be written.").arg(path));
}

} // namespace core

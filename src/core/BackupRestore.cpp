/*
 * Turns a chosen backup file into the office's database in separate steps, and words the refusals
 * and failures of backups and restores for the user. prepareRestore builds and checks a ready file
 * beside the database; installRestore then swaps it in and keeps the old database under another
 * name. After that the caller opens the restored database and ends with dropPrevious when it
 * opened or putBackPrevious when it did not. The steps share no variables: they find each other's
 * files through names derived from the database path, so the suffixes must stay the same between
 * the steps. forbiddenBackupTarget reserves those names too, so that no backup is written where a
 * later restore would delete it.
 */
#include "BackupRestore.h"

#include "DatabaseCopy.h"
#include "DatabaseErrors.h"
#include "FileOps.h"
#include "JetConverter.h"
#include "OfficeSchema.h"
#include "Program.h"
#include "Workgroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace core {

namespace {

// Each problem in Hungarian, German and English; "{file}" is the chosen file.
struct ProblemTexts {
    // The key copyProblemText searches by; the order of the rows does not matter.
    CopyProblem problem;
    // Index 0 is Hungarian, 1 German and 2 English, which is the language code less one.
    const char *text[3];
};

// A problem without a row here gives the user an empty text, so a new CopyProblem needs its three
// texts added. A row may leave out "{file}", as InUse and ProgramEnds do; the replacement then
// changes nothing.
const ProblemTexts kProblems[] = {
    {CopyProblem::InUse,
     {"Az iroda adatbázisát egy másik program is használja (ezen vagy egy másik munkaállomáson). Zárja be ott a "
      "programot, majd próbálja újra.",
      "Die Datenbank der Kanzlei ist auch in einem anderen Programm geöffnet (an diesem oder einem anderen "
      "Arbeitsplatz). Schließen Sie das Programm dort und versuchen Sie es dann erneut.",
      "The office's database is open in another program (on this or another workstation). Close the program there, "
      "then try again."}},
    {CopyProblem::OwnFile,
     {"A mentés nem írható erre a fájlra: {file}. Ez az iroda egyik saját fájlja (az adatbázis, a naplója, a "
      "munkacsoportfájl vagy egy beállításfájl). Válasszon másik nevet vagy mappát.",
      "Die Sicherung darf nicht in diese Datei geschrieben werden: {file}. Sie ist eine Datei der Kanzlei selbst (die "
      "Datenbank, ihr Journal, die Arbeitsgruppendatei oder eine Einstellungsdatei). Wählen Sie einen anderen Namen "
      "oder Ordner.",
      "The backup may not be written over this file: {file}. It is one of the office's own files (the database, its "
      "journal, the workgroup file or a settings file). Choose another name or folder."}},
    {CopyProblem::SameAsDatabase,
     {"A kiválasztott fájl maga az iroda adatbázisa: {file}. Önmagára nem tölthető vissza; válasszon egy mentést.",
      "Die gewählte Datei ist die Datenbank der Kanzlei selbst: {file}. Sie kann nicht über sich selbst "
      "zurückgeladen werden; wählen Sie eine Sicherung.",
      "The chosen file is the office's database itself: {file}. It cannot be restored over itself; choose a backup."}},
    {CopyProblem::SourceMissing,
     {"A kiválasztott fájl nem található: {file}.", "Die gewählte Datei wurde nicht gefunden: {file}.",
      "The chosen file was not found: {file}."}},
    {CopyProblem::SourceUnreadable,
     {"A kiválasztott fájl nem olvasható: {file}. Kérjen olvasási jogot a rendszergazdától.",
      "Die gewählte Datei kann nicht gelesen werden: {file}. Bitten Sie Ihren Administrator um Leserechte.",
      "The chosen file cannot be read: {file}. Ask your administrator for read access."}},
    {CopyProblem::NotABackup,
     {"A kiválasztott fájl nem Kalvora-adatbázis mentése: {file}. Válasszon egy mentést (.bck).",
      "Die gewählte Datei ist keine Sicherung einer Kalvora-Datenbank: {file}. Wählen Sie eine Sicherung (.bck).",
      "The chosen file is not a backup of a Kalvora database: {file}. Choose a backup (.bck)."}},
    {CopyProblem::OtherProgram,
     {"A kiválasztott fájl egy másik program adatbázisa, nem Kalvora-mentés: {file}.",
      "Die gewählte Datei ist die Datenbank eines anderen Programms, keine Kalvora-Sicherung: {file}.",
      "The chosen file is another program's database, not a Kalvora backup: {file}."}},
    {CopyProblem::OtherOffice,
     {"A kiválasztott mentés egy másik iroda adatbázisa: {file}. Ennek az irodának egy mentését válassza.",
      "Die gewählte Sicherung ist die Datenbank einer anderen Kanzlei: {file}. Wählen Sie eine Sicherung dieser "
      "Kanzlei.",
      "The chosen backup is another office's database: {file}. Choose a backup of this office."}},
    {CopyProblem::Damaged,
     {"A kiválasztott mentés sérült: {file}. Válasszon egy másik mentést.",
      "Die gewählte Sicherung ist beschädigt: {file}. Wählen Sie eine andere Sicherung.",
      "The chosen backup is damaged: {file}. Choose another backup."}},
    {CopyProblem::WillNotOpen,
     {"A visszatöltött adatbázis nem nyitható meg: {file}. Az előző adatbázis visszakerült a helyére.",
      "Die zurückgeladene Datenbank lässt sich nicht öffnen: {file}. Die vorherige Datenbank steht wieder an ihrem "
      "Platz.",
      "The restored database will not open: {file}. The previous database is back in its place."}},
    {CopyProblem::TargetUnwritable,
     {"A mentés nem írható ide: {file}. A fájl vagy a mappája az Ön számára csak olvasható. Válasszon másik helyet.",
      "Die Sicherung kann hier nicht geschrieben werden: {file}. Die Datei oder ihr Ordner ist für Sie "
      "schreibgeschützt. Wählen Sie einen anderen Ort.",
      "The backup cannot be written here: {file}. The file or its folder is read-only for you. Choose another "
      "place."}},
    {CopyProblem::TargetMissing,
     {"A mentés helye nem található: {file}. Válasszon létező mappát.",
      "Der Ort der Sicherung wurde nicht gefunden: {file}. Wählen Sie einen vorhandenen Ordner.",
      "The place of the backup was not found: {file}. Choose a folder that exists."}},
    {CopyProblem::TargetDiskFull,
     {"Megtelt a lemez, amelyre a mentés készült: {file}. Szabadítson fel rajta helyet, vagy válasszon másik lemezt.",
      "Der Datenträger der Sicherung ist voll: {file}. Schaffen Sie dort Platz, oder wählen Sie einen anderen "
      "Datenträger.",
      "The disk of the backup is full: {file}. Free some space on it, or choose another disk."}},
    {CopyProblem::TargetIoError,
     {"A mentés írása nem sikerült (lemez- vagy hálózati hiba): {file}. Ellenőrizze a mentés helyét, majd próbálja "
      "újra.",
      "Die Sicherung konnte nicht geschrieben werden (Datenträger- oder Netzwerkfehler): {file}. Prüfen Sie den Ort "
      "der Sicherung und versuchen Sie es dann erneut.",
      "The backup could not be written (a disk or network error): {file}. Check the place of the backup, then try "
      "again."}},
    {CopyProblem::ProgramEnds,
     {"Nincs megnyitott adatbázis: a program kilép.", "Es ist keine Datenbank geöffnet: das Programm wird beendet.",
      "No database is open: the program ends."}},
};

// The files that can hold changes not yet in the database itself, so they have to travel with it.
// "-shm" is left out because SQLite can rebuild it from the "-wal" file; it is deleted instead of
// moved.
const char *const kJournals[] = {"-journal", "-wal"};

// Appending to the full path keeps the ready file in the database's own folder: "office.db" gives
// "office.db.restore" beside it. The copy between disks is then over before the swap begins.
QString readyFile(const QString &database)
{
    return database + QStringLiteral(".restore");
}

db::Account officeAccount(Program &program)
{
    // A problem in the account settings becomes an InvalidAccount error. prepareRestore calls this
    // before its try block, so the error reaches its caller as it is and is not mistaken for a
    // backup of another office.
    const AccountSettings a = program.accountSettings();
    if (!a.problem.isEmpty())
        throw db::DbError(db::ErrorCode::InvalidAccount, a.problem);
    return db::Account{program.state().mdwfajl, a.name, a.password};
}

// A backup of the older program is a copy of its Jet database: it is brought over into a
// database of ours that belongs to the office's workgroup file.
void bringOver(Program &program, const QString &source, const QString &ready, const db::Account &office)
{
    // The conversion gets a scratch workgroup file beside the ready file, with the office's name
    // and password, so that the office's own workgroup file is not the one handed to it. One left
    // by an earlier attempt is removed first.
    const QString workgroup = ready + QStringLiteral(".mdw");
    QFile::remove(workgroup);
    const db::Account own{workgroup, office.name, office.password};
    ui::Progress *progress = program.services().progress;
    const QString name = QFileInfo(source).fileName();
    // Called back during the conversion; for example "old.mdb: 500 of 2000 rows brought over".
    // Without a progress service it does nothing.
    auto report = [&](qint64 done, qint64 total) {
        if (progress)
            progress->show(QStringLiteral("%1: %2 of %3 rows brought over").arg(name).arg(done).arg(total), done, total);
    };
    try {
        db::jet::JetConverter::convert(source, ready, own, officeKeys(), report);
        // The converted database still belongs to the scratch workgroup, so it is opened with the
        // scratch account, and its id is then overwritten with that of the office's workgroup
        // file. Without this step the check that follows, which opens with the office's account,
        // would meet a foreign id.
        const QString id = db::Workgroup::read(office.workgroupPath).databaseId();
        db::Database::open(ready, own)->execute(db::Query(QStringLiteral("UPDATE msys_workgroup SET id = ?"), {id}));
    } catch (...) {
        // Both ways out close the progress display and delete the scratch workgroup file. The
        // ready file is left to prepareRestore, whose handler removes it on a database error.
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
    // Opening with the office's account is itself a test: a WorkgroupMismatch or InvalidAccount
    // thrown here is told to the user as a backup of another office.
    const auto d = db::Database::open(ready, office);
    // This table is the mark of our own databases. A sound SQLite file without it ends as
    // OtherProgram, not as Damaged.
    if (!d->hasTable(QStringLiteral("parameterek")))
        throw db::DbError(db::ErrorCode::ForeignTables,
                          QStringLiteral("The file %1 holds no Kalvora tables.").arg(ready));
    // SQLite answers with the single row "ok" for a sound file and with descriptions of the faults
    // otherwise, so the first row decides. An empty result leaves the text empty, which is not
    // "ok" and counts as damage.
    const db::Database::Rows verdict = d->select(db::Query(QStringLiteral("PRAGMA quick_check")));
    const QString first = verdict.rows.isEmpty() ? QString() : verdict.rows.first().value(0).toString();
    if (first != QLatin1String("ok"))
        throw db::DbError(db::ErrorCode::Damaged, QStringLiteral("The file %1 is damaged: %2").arg(ready, first));
    // Closed here so that this connection no longer holds the file when installRestore moves it.
    d->close();
}

} // namespace

QString copyProblemText(Program &program, CopyProblem problem, const QString &file)
{
    // Codes 1, 2 and 3 become indexes 0, 1 and 2. Any other code, such as 0 or 7, gives index 2,
    // English, so the array is not read out of bounds.
    const int aktnyelv = program.state().aktnyelv;
    const int lang = aktnyelv >= 1 && aktnyelv <= 3 ? aktnyelv - 1 : 2;
    // The path is put in with the platform's own separators, as the user sees it elsewhere. If no
    // row matches, the result is empty.
    for (const ProblemTexts &t : kProblems)
        if (t.problem == problem)
            return QString::fromUtf8(t.text[lang]).replace(QLatin1String("{file}"), QDir::toNativeSeparators(file));
    return {};
}

QString backupFailureText(Program &program, const db::DbError &e, const QString &target)
{
    // These four codes are blamed on the place of the backup, so the text names the target and not
    // the file in the error. This fits errors of writing the copy; errors from other work would be
    // told of the wrong file.
    switch (e.code()) {
    case db::ErrorCode::ReadOnly:
        return copyProblemText(program, CopyProblem::TargetUnwritable, target);
    case db::ErrorCode::FileNotFound:
        return copyProblemText(program, CopyProblem::TargetMissing, target);
    case db::ErrorCode::DiskFull:
        return copyProblemText(program, CopyProblem::TargetDiskFull, target);
    case db::ErrorCode::IoError:
        return copyProblemText(program, CopyProblem::TargetIoError, target);
    default:
        return dbErrorText(program, e);
    }
}

bool tooLargeForDriveA(qint64 databaseSize, const QString &target)
{
    // With "A:\m.bck", 1 210 000 bytes gives false and 1 210 001 gives true. The comparison is
    // case-sensitive, so "a:\m.bck" gives false at either size.
    return databaseSize >= 1210001 && target.startsWith(QLatin1Char('A'));
}

QString forbiddenBackupTarget(Program &program, const QString &target)
{
    const Adateler &s = program.state();
    // The lock file is looked for in the database's folder without regard to case, so a
    // differently cased name on disk is still found.
    const QString folder = QFileInfo(s.adatfajl).absolutePath();
    // The two restore names are listed because a restore clears them before use: prepareRestore
    // deletes what is at the ready path, and installRestore what is at the kept path. A backup
    // stored there would be lost.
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
    // Paths are compared with samePlace instead of as strings, and an empty path is skipped as
    // protecting nothing. The first match ends the search. The three values go in with one arg
    // call, so a "%1" inside a file name is not taken for a placeholder.
    for (const auto &f : files)
        if (!f.path.isEmpty() && db::files::samePlace(target, f.path))
            return QStringLiteral("The file %1 is %2 of the office (%3): a backup may not be written over it.")
                .arg(target, QString::fromLatin1(f.what), f.path);
    return {};
}

QString prepareRestore(Program &program, const QString &source)
{
    // The tests run from cheap to costly: path, account, kind of file, copy, contents. Until the
    // kind is accepted, nothing is written or deleted.
    const QString database = program.state().adatfajl;
    const QString ready = readyFile(database);
    // The ready path is refused as a source too, because it is emptied before the copy: the chosen
    // file would be deleted before it was read.
    if (db::files::samePlace(source, database) || db::files::samePlace(source, ready))
        throw CopyRefusal(CopyProblem::SameAsDatabase, db::ErrorCode::General,
                          QStringLiteral("The file %1 is the office's database itself: it cannot be restored over itself.")
                              .arg(source));
    const db::Account office = officeAccount(program);
    // The kind is settled before the copy, so that a wrong choice is refused with its own reason
    // instead of a general copy error.
    switch (db::fileKind(source)) {
    case db::FileKind::Missing:
        throw CopyRefusal(CopyProblem::SourceMissing, db::ErrorCode::FileNotFound,
                          QStringLiteral("The file %1 does not exist.").arg(source));
    // The file is opened again just to get the system's reason for the error log.
    case db::FileKind::Unreadable: {
        QFile f(source);
        f.open(QIODevice::ReadOnly);
        throw CopyRefusal(CopyProblem::SourceUnreadable, db::ErrorCode::ReadOnly,
                          QStringLiteral("The file %1 cannot be read: %2").arg(source, f.errorString()));
    }
    // Empty and Unknown look the same to the user, as NotABackup; the text for the log tells them
    // apart.
    case db::FileKind::Empty:
        throw CopyRefusal(CopyProblem::NotABackup, db::ErrorCode::NotADatabase,
                          QStringLiteral("The file %1 is empty: it is not a backup of a Kalvora database.").arg(source));
    case db::FileKind::Unknown:
        throw CopyRefusal(CopyProblem::NotABackup, db::ErrorCode::NotADatabase,
                          QStringLiteral("The file %1 is not a backup of a Kalvora database.").arg(source));
    // Both engines' files go on; they part at the copy below.
    case db::FileKind::Jet:
    case db::FileKind::SQLite:
        break;
    }
    // Remains of an interrupted restore are cleared, so that the new copy does not meet old
    // contents.
    db::files::removeDatabaseFiles(ready);
    try {
        // A Jet file has to be converted row by row and given the office's id; an SQLite file is
        // copied with the id it has, so a foreign one is caught by the check.
        if (db::fileKind(source) == db::FileKind::Jet)
            bringOver(program, source, ready, office);
        else
            db::copyDatabase(source, ready);
        // The copy is checked and not the source, so a fault that arose during the copying or
        // conversion is found as well.
        check(ready, office);
    } catch (const db::DbError &e) {
        // No ready file outlives a failed attempt, so a returned path stands for a file that
        // passed the check.
        db::files::removeDatabaseFiles(ready);
        // The user knows the file by the name chosen.
        const QString text = QString(e.text()).replace(ready, source);
        // Errors that speak of the chosen file become a CopyRefusal; the rest pass on with their
        // own code.
        switch (e.code()) {
        case db::ErrorCode::ForeignTables:
            throw CopyRefusal(CopyProblem::OtherProgram, e.code(), text);
        // The source was already recognised as Jet or SQLite, so NotADatabase at this point means
        // damage and not a wrong choice of file.
        case db::ErrorCode::Damaged:
        case db::ErrorCode::NotADatabase:
            throw CopyRefusal(CopyProblem::Damaged, e.code(), text);
        // The office's account settings were read without a problem before the try block, so these
        // codes are put down to the backup.
        case db::ErrorCode::WorkgroupMismatch:
        case db::ErrorCode::InvalidAccount:
            throw CopyRefusal(CopyProblem::OtherOffice, e.code(), text);
        default:
            // The copy into the data folder failed: the disk or the folder of the office.
            throw db::DbError(e.code(), text);
        }
    }
    // The caller owns this file from here on: it is for installRestore to move into place.
    return ready;
}

QString previousDatabase(const QString &database)
{
    // Built from the database path alone, so the later steps find the kept file without being told
    // where it is.
    return database + QStringLiteral(".before-restore");
}

void installRestore(const QString &ready, const QString &database)
{
    // Any database kept by an earlier restore is given up here, before the present one takes its
    // name. An error in these two calls goes straight to the caller, without a put-back.
    const QString kept = previousDatabase(database);
    db::files::removeDatabaseFiles(kept);
    db::files::keepAs(database, kept);
    try {
        // The journals leave before the ready file arrives. They take the names SQLite looks for
        // beside the kept database: "office.db-wal" becomes "office.db.before-restore-wal". The
        // kept database can so still recover its last changes.
        for (const char *j : kJournals)
            if (db::files::exists(database + QLatin1String(j)))
                db::files::replaceWith(database + QLatin1String(j), kept + QLatin1String(j));
        // The index of the old "-wal" file would be wrong beside the restored database.
        QFile::remove(database + QStringLiteral("-shm"));
        // Last of the changes, once nothing of the old database's journals is left beside this
        // name.
        db::files::replaceWith(ready, database);
    } catch (...) {
        // The previous database is put back first, then the first error is passed on. Should the
        // put-back throw as well, the caller gets that error instead.
        putBackPrevious(database);
        throw;
    }
    // The folder is synced after the last rename, so that the new names are on disk before the
    // caller goes on.
    db::files::syncFolder(QFileInfo(database).absolutePath());
}

void putBackPrevious(const QString &database)
{
    const QString kept = previousDatabase(database);
    // With no kept database there is nothing to return to. Leaving before the deletions below
    // matters: the journals beside the database may then be its own. A second call ends here too,
    // since the first one used up the kept file.
    if (!db::files::exists(kept))
        return;
    // What the restored file left beside it must not reach the previous one.
    for (const char *j : {"-journal", "-wal", "-shm"})
        QFile::remove(database + QLatin1String(j));
    // Both names can lead to one file, as when the restored one had not yet taken the place.
    // Removing the extra name is then enough; otherwise the kept file replaces the restored one.
    if (db::files::samePlace(kept, database))
        QFile::remove(kept);
    else
        db::files::replaceWith(kept, database);
    // The journals return after their database, so they do not lie beside the restored file even
    // for a moment.
    for (const char *j : kJournals)
        if (db::files::exists(kept + QLatin1String(j)))
            db::files::replaceWith(kept + QLatin1String(j), database + QLatin1String(j));
    // As after the swap, the renames are made lasting before the caller opens the database.
    db::files::syncFolder(QFileInfo(database).absolutePath());
}

void dropPrevious(const QString &database)
{
    // After this there is no way back: putBackPrevious would find no kept file and do nothing. It
    // belongs after a successful open.
    db::files::removeDatabaseFiles(previousDatabase(database));
}

} // namespace core

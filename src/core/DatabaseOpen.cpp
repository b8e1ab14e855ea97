#include "DatabaseOpen.h"

#include "Captions.h"
#include "Dataeler.h"
#include "JetConverter.h"
#include "ListRules.h"
#include "OfficeSchema.h"
#include "OfficeSchema.h"
#include "Program.h"
#include "Upgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace core {

namespace {

constexpr qint64 kSettingsLimit = 1 << 20;
// How long an open waits for a restore in another program to finish.
constexpr int kFolderWaitMs = 10000;

QString decode(const QByteArray &raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(raw);
    if (utf8.hasError())
        return QString::fromLatin1(raw); // an 8-bit file from another system
    return text;
}

void showFolderChooser(Program &program)
{
    Dataeler chooser(program);
    program.dialogs().run(chooser);
}

bool isTrue(const QVariant &v)
{
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok ? d != 0 : s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return v.toDouble() != 0;
}

// A database of the older engine is brought over once, before it is opened; the old
// files stay beside it under the names "<name>.jet".
void convertJetDatabase(Program &program, const QString &folder, const AccountSettings &account)
{
    Adateler &s = program.state();
    ui::Progress *progress = program.services().progress;
    const QString name = QFileInfo(s.adatfajl).fileName();
    auto report = [&](qint64 done, qint64 total) {
        if (progress)
            progress->show(QStringLiteral("%1: %2 of %3 rows brought over").arg(name).arg(done).arg(total), done, total);
    };
    try {
        db::jet::JetConverter::convertInPlace(folder, name, db::Account{s.mdwfajl, account.name, account.password},
                                              officeKeys(), report);
    } catch (...) {
        if (progress)
            progress->finish();
        throw;
    }
    if (progress)
        progress->finish();
}

} // namespace

bool settingsFolder(const QString &text, QString &folder)
{
    const int p = text.indexOf(QLatin1String("path="));
    if (p < 0)
        return false;
    const int start = p + 5;
    // A line ended by a line feed alone (written on Linux) ends the folder there too.
    int e = text.indexOf(QLatin1Char('\r'), start);
    const int lf = text.indexOf(QLatin1Char('\n'), start);
    if (e < 0 || (lf >= 0 && lf < e))
        e = lf;
    folder = e < 0 ? text.mid(start) : text.mid(start, e - start);
    if (folder.endsWith(QLatin1Char('"')))
        folder.chop(1);
    return true;
}

QString dataFile(const QString &folder, const QString &name)
{
    const QString built = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(built))
        return built;
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    return built;
}

void closeDatabase(Program &program)
{
    Adateler &s = program.state();
    s.kozosrst.close();
    // The object stays: grids and windows that hold it reach the next connection.
    if (s.adatbazis)
        s.adatbazis->close();
}

OpenResult adatmegnyit(Program &program)
{
    Adateler &s = program.state();
    ui::MessageBoxes &boxes = program.boxes();

    // 1-2. The settings file names the data folder.
    const QString settingsPath = program.programFile(QStringLiteral("velk.ini"));
    if (!QFileInfo::exists(settingsPath)) {
        boxes.show(ui::BoxStyle::Information, settingsPath + QStringLiteral("    Not found "));
        return OpenResult::ProgramEnds;
    }
    QFile settings(settingsPath);
    if (!settings.open(QIODevice::ReadOnly)) {
        boxes.show(ui::BoxStyle::Information,
                   settingsPath + QStringLiteral("    cannot be read: ") + settings.errorString());
        return OpenResult::ProgramEnds;
    }
    const QString text = decode(settings.read(kSettingsLimit));
    settings.close();

    // 3-4.
    if (text.isEmpty()) {
        boxes.show(ui::BoxStyle::Information, QStringLiteral("Bad inifile"));
        showFolderChooser(program);
        return OpenResult::ProgramEnds;
    }
    QString folder;
    if (!settingsFolder(text, folder)) {
        boxes.show(ui::BoxStyle::Information,
                   QStringLiteral("Bad inifile: %1 holds no line \"path=\".").arg(settingsPath));
        showFolderChooser(program);
        return OpenResult::ProgramEnds;
    }

    // 5. Start values.
    s.adatfajl = dataFile(folder, QStringLiteral("kalvora.mdb"));
    s.aktnyelv = 1;
    s.aktjog = QString(20, QLatin1Char('0'));
    s.aktfelhnev.clear();
    s.datumformatum = QStringLiteral("yyyy.mm.dd");
    s.aktalapugyv.clear();

    // 6-8. Both files must be in the folder.
    if (!QFileInfo(s.adatfajl).isFile()) {
        boxes.show(ui::BoxStyle::Information, s.adatfajl + QStringLiteral("   Not found"));
        showFolderChooser(program);
        return OpenResult::ProgramEnds;
    }
    const QString mdw = dataFile(folder, QStringLiteral("vemtar.mdw"));
    if (!QFileInfo(mdw).isFile()) {
        // The database is not open yet, so the message text is empty unless an
        // earlier open is still held.
        boxes.show(ui::BoxStyle::Information, mdw + QStringLiteral("  ") + uzenet(program, QStringLiteral("nincsmeg")));
        return OpenResult::ProgramEnds;
    }
    s.mdwfajl = mdw;

    // 9-10. The engine opens the database through the workgroup file. The folder is marked
    // as in use first; a restore running here keeps the exclusive mark until it is done.
    closeDatabase(program);
    if (s.folderLock.mode() == db::FolderLock::Mode::None || QDir(s.folderLock.folder()) != QDir(folder))
        s.folderLock.acquire(folder, db::FolderLock::Mode::Shared, kFolderWaitMs);
    program.setDatabaseFaultShown(false);
    const AccountSettings account = program.accountSettings();
    if (!account.problem.isEmpty())
        throw db::DbError(db::ErrorCode::InvalidAccount, account.problem);
    if (db::fileKind(s.adatfajl) == db::FileKind::Jet)
        convertJetDatabase(program, folder, account);
    auto opened = db::Database::open(s.adatfajl, db::Account{s.mdwfajl, account.name, account.password});
    if (s.adatbazis)
        s.adatbazis->adopt(std::move(*opened));
    else
        s.adatbazis = std::move(opened);

    // 11.
    adatbazisfrissit(*s.adatbazis, s.kozosrst);
    // A database made before the list-order indexes existed gets them now; one that
    // cannot take them (read-only, locked, a table without the column) lists more slowly.
    for (const QString &sql : listOrderIndexes()) {
        try {
            s.adatbazis->execute(db::Query(sql));
        } catch (const db::DbError &) {
        }
    }
    // The same for the rules that keep the lookup lists and their users together; made
    // whole or not at all, and tried again at the next open.
    try {
        s.adatbazis->beginTransaction();
        ensureListRules(*s.adatbazis);
        s.adatbazis->commit();
    } catch (const db::DbError &) {
        s.adatbazis->rollback();
    }

    // 12. A single lawyer is everybody's default.
    s.kozosrst = s.adatbazis->openRecordset(db::Query(QStringLiteral("SELECT * FROM ugyvedek")));
    s.kozosrst.moveLast();
    if (s.kozosrst.recordCount() == 1)
        s.aktalapugyv = s.kozosrst.value(QStringLiteral("ugyvednev")).toString();

    // 13. The settings row.
    s.kozosrst = s.adatbazis->openRecordset(db::Query(QStringLiteral("SELECT * FROM parameterek")));
    if (!s.kozosrst.hasCurrent())
        throw db::DbError(db::ErrorCode::NoCurrentRecord,
                          QStringLiteral("The database %1 has no settings row (table parameterek is empty).").arg(s.adatfajl));
    bool ok = false;
    const int lang = s.kozosrst.value(QStringLiteral("alapnyelv")).toString().trimmed().toInt(&ok);
    if (ok)
        s.aktnyelv = lang;
    s.aktjog = QString(20, isTrue(s.kozosrst.value(QStringLiteral("kelllogon"))) ? QLatin1Char('0') : QLatin1Char('1'));
    useQtTexts(program);
    return OpenResult::Opened;
}

} // namespace core

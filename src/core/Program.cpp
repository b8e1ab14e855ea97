/*
 * Holds the state and services that the windows share, and answers questions about the program
 * folder, kalvora.conf, column sizes and user rights. The settings are read from the file at each
 * call and not cached. Missing settings lead to defaults or a problem text, while openDatabase()
 * throws when no database is open.
 */
#include "Program.h"

#include "UserActions.h"

#include "DbError.h"

#include <QFileInfo>
#include <QSettings>

namespace core {

Program::Program(QString programFolder, Services services)
    : m_folder(std::move(programFolder)), m_services(services)
{
    ui::watchUserActions();
}

// The order matters: the shared recordset closes before its database goes, and the folder stays
// marked until the database is gone. Left to the members' own destruction, which runs in reverse
// order of declaration, the lock would go first.
Program::~Program()
{
    m_state.kozosrst.close();
    m_state.adatbazis.reset();
    m_state.folderLock.release();
}

db::Database &Program::openDatabase()
{
    db::Database *d = database();
    if (!d)
        throw db::DbError(db::ErrorCode::General, QStringLiteral("The database is not open."));
    return *d;
}

QString Program::programFile(const QString &name) const
{
    return m_folder + QLatin1Char('/') + name;
}

AccountSettings Program::accountSettings() const
{
    AccountSettings a;
    a.settingsPath = programFile(QStringLiteral("kalvora.conf"));
    a.name = QStringLiteral("Dorvanek");
    // Checked separately because QSettings reports no error for a file that does not exist.
    if (!QFileInfo::exists(a.settingsPath)) {
        a.problem = QStringLiteral("The settings file %1 does not exist.").arg(a.settingsPath);
        return a;
    }
    QSettings s(a.settingsPath, QSettings::IniFormat);
    if (s.status() != QSettings::NoError) {
        a.problem = QStringLiteral("The settings file %1 cannot be read.").arg(a.settingsPath);
        return a;
    }
    a.name = s.value(QStringLiteral("account/name"), a.name).toString();
    a.password = s.value(QStringLiteral("account/password")).toString();
    if (a.password.isEmpty())
        a.problem = QStringLiteral("The settings file %1 gives no database account password.").arg(a.settingsPath);
    return a;
}

QString Program::serialDevice(int comPort) const
{
    // Port numbers start at 1 and device numbers at 0, so COM 3 becomes /dev/ttyS2. A blank
    // mapping counts as none.
    const QString fallback = QStringLiteral("/dev/ttyS%1").arg(comPort - 1);
    // Read at each call, as the dialler reads its settings row at each call.
    QSettings s(programFile(QStringLiteral("kalvora.conf")), QSettings::IniFormat);
    const QString mapped = s.value(QStringLiteral("serial/com%1").arg(comPort)).toString().trimmed();
    return mapped.isEmpty() ? fallback : mapped;
}

QByteArray Program::jet3CodePage() const
{
    QSettings s(programFile(QStringLiteral("kalvora.conf")), QSettings::IniFormat);
    return s.value(QStringLiteral("jet/codepage")).toString().trimmed().toLatin1();
}

// A missing column, one that is not text, one without a size and a DbError all end in the
// fallback.
int Program::textSize(const QString &table, const QString &column, int fallback) const
{
    if (const db::Database *d = m_state.adatbazis.get()) {
        try {
            for (const db::ColumnDef &c : d->columns(table))
                if (c.name.compare(column, Qt::CaseInsensitive) == 0 && c.kind == db::ColumnKind::Text && c.size > 0)
                    return c.size;
        } catch (const db::DbError &) {
        }
    }
    return fallback;
}

// With the rights "101", 1 and 3 are granted and 2 is not; 0 and 4 lie outside the string and are
// refused before at() is reached.
bool Program::hasRight(int n) const
{
    return n >= 1 && n <= m_state.aktjog.size() && m_state.aktjog.at(n - 1) == QLatin1Char('1');
}

} // namespace core

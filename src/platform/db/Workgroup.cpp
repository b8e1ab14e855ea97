/*
 * Hashes passwords with libsodium and keeps an account name, its hash and a database id in a small
 * text file: a fixed first line, then key=value lines. create fills an object in memory and write
 * puts it on disk, while read parses a file and throws if one of the three values is missing.
 * accepts then checks a login against the object.
 */
#include "Workgroup.h"

#include "DbError.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <sodium.h>

namespace db {

namespace {
const char *const kMagic = "Kalvora workgroup 1";

void ensureSodium()
{
    // sodium_init gives 1 when the library is already running, so only a negative result is a
    // failure and repeated calls do no harm.
    if (sodium_init() < 0)
        throw DbError(ErrorCode::General, QStringLiteral("The cryptography library could not be started."));
}
} // namespace

QString hashPassword(const QString &password)
{
    ensureSodium();
    const QByteArray p = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Picks a random salt and writes it into the result with the cost settings, so hashing one
    // password twice gives two different strings; they must be checked with verifyPassword, not
    // compared.
    if (crypto_pwhash_str(out, p.constData(), static_cast<unsigned long long>(p.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw DbError(ErrorCode::General, QStringLiteral("Out of memory while protecting a password."));
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

bool verifyPassword(const QString &stored, const QString &password)
{
    if (!isPasswordHash(stored))
        return false;
    ensureSodium();
    const QByteArray s = stored.toLatin1();
    const QByteArray p = password.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), p.constData(), static_cast<unsigned long long>(p.size())) == 0;
}

Workgroup Workgroup::create(const QString &account, const QString &password, const QString &databaseId)
{
    Workgroup w;
    w.m_account = account;
    w.m_hash = hashPassword(password);
    w.m_databaseId = databaseId;
    return w;
}

Workgroup Workgroup::read(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(ErrorCode::NoWorkgroup,
                      QStringLiteral("The workgroup file %1 cannot be read: %2").arg(path, f.errorString()));
    // The limit keeps a large file given by mistake from being loaded whole.
    const QByteArray raw = f.read(64 * 1024);
    const QStringList lines = QString::fromUtf8(raw).split(QLatin1Char('\n'));
    if (lines.isEmpty() || lines.first().trimmed() != QLatin1String(kMagic))
        throw DbError(ErrorCode::NoWorkgroup, QStringLiteral("The file %1 is not a workgroup file.").arg(path));
    Workgroup w;
    for (const QString &line : lines.mid(1)) {
        // Only the first '=' divides the line, because the hash has more of them:
        // "password=$argon2id$v=19$..." gives the key "password" and keeps "v=19" in the value.
        // Unknown keys are ignored, and the last of a repeated key counts.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("database"))
            w.m_databaseId = value;
        else if (key == QLatin1String("account"))
            w.m_account = value;
        else if (key == QLatin1String("password"))
            w.m_hash = value;
    }
    if (w.m_account.isEmpty() || !isPasswordHash(w.m_hash) || w.m_databaseId.isEmpty())
        throw DbError(ErrorCode::NoWorkgroup, QStringLiteral("The workgroup file %1 is damaged.").arg(path));
    return w;
}

void Workgroup::write(const QString &path) const
{
    // QSaveFile writes to a temporary file and renames it into place on commit, so a failure
    // leaves an earlier file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw DbError(ErrorCode::ReadOnly,
                      QStringLiteral("The workgroup file %1 cannot be written: %2").arg(path, f.errorString()));
    // As the database file: the office's group, nobody else.
    if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup))
        throw DbError(ErrorCode::ReadOnly,
                      QStringLiteral("The workgroup file %1 cannot be made private to its group: %2").arg(path, f.errorString()));
    const QString text = QStringLiteral("%1\ndatabase=%2\naccount=%3\npassword=%4\n")
                             .arg(QLatin1String(kMagic), m_databaseId, m_account, m_hash);
    // QSaveFile remembers a failed write, and commit then returns false.
    f.write(text.toUtf8());
    if (!f.commit())
        throw DbError(ErrorCode::ReadOnly,
                      QStringLiteral("The workgroup file %1 cannot be written: %2").arg(path, f.errorString()));
}

bool Workgroup::accepts(const QString &account, const QString &password) const
{
    return account.compare(m_account, Qt::CaseInsensitive) == 0 && verifyPassword(m_hash, password);
}

} // namespace db

#pragma once

#include <QString>

namespace db {

// The workgroup file: the one database account (name and a salted one-way hash of its
// password) and the identity of the database it belongs to. No secret is kept in it.
class Workgroup {
public:
    static Workgroup create(const QString &account, const QString &password, const QString &databaseId);
    // Throws DbError: missing, unreadable or not a workgroup file.
    static Workgroup read(const QString &path);
    void write(const QString &path) const; // throws DbError

    // Account names compare without regard to letter case, passwords exactly.
    bool accepts(const QString &account, const QString &password) const;

    const QString &account() const { return m_account; }
    const QString &databaseId() const { return m_databaseId; }

private:
    QString m_account;
    QString m_hash;
    QString m_databaseId;
};

// Salted, memory-hard one-way hash (Argon2id) in its self-describing text form,
// which always begins "$argon2id$".
QString hashPassword(const QString &password);
bool verifyPassword(const QString &stored, const QString &password);
bool isPasswordHash(const QString &stored);

} // namespace db

#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Error numbers of the database layer. Callers test a few of them (a duplicate key,
// a value that does not fit); the rest are shown to the user with their text.
enum class ErrorCode : int {
    General = 3000,
    InvalidAccount = 3029,      // account name or password refused
    NoWorkgroup = 3028,         // workgroup file missing or unreadable
    WorkgroupMismatch = 3033,   // the workgroup file does not belong to the database
    FileNotFound = 3024,
    NotADatabase = 3343,        // not a database file of ours (text file, foreign format)
    Damaged = 3049,             // the file is a database, but damaged
    Locked = 3045,              // locked by another program for longer than the wait
    ReadOnly = 3051,            // the file or its folder cannot be written
    DuplicateKey = 3022,
    ValueTooLong = 3163,
    NoSuchTable = 3078,
    NoSuchItem = 3265,          // column, index or control not found
    NoCurrentRecord = 3021,     // no row, or a write that found its row gone
    ChangedElsewhere = 3197,    // another workstation changed the row since it was shown
    SyntaxError = 3075,
    ConstraintFailed = 3317,
    RelatedRecords = 3200,      // rows of other tables still use the value
    ForeignTables = 3344,       // an SQLite file that holds none of our tables
};

class DbError : public std::runtime_error {
public:
    DbError(ErrorCode code, const QString &text)
        : std::runtime_error(text.toStdString()), m_code(code), m_text(text) {}

    ErrorCode code() const { return m_code; }
    int number() const { return static_cast<int>(m_code); }
    const QString &text() const { return m_text; }

private:
    ErrorCode m_code;
    QString m_text;
};

} // namespace db

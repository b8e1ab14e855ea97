#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Error numbers of the database layer. Callers test a few of them (a duplicate key,
// a value that does not fit); the program tells the user each in their language.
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
    DiskFull = 3026,            // no room left on the disk that holds the file
    IoError = 3043,             // the file could not be read or written (disk or network)
    DuplicateKey = 3022,
    ValueTooLong = 3163,
    NoSuchTable = 3078,
    NoSuchItem = 3265,          // column, index or control not found
    NoCurrentRecord = 3021,     // no row, or a write that found its row gone
    ChangedElsewhere = 3197,    // another workstation changed the row since it was shown
    InvalidText = 3421,         // a text that cannot be stored (a broken character)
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
    // What happened, in the engine's terms: for the error log, not for the user.
    const QString &text() const { return m_text; }

    // The statement that failed, for the error log; empty when none ran.
    const QString &statement() const { return m_statement; }
    DbError &setStatement(const QString &sql)
    {
        m_statement = sql;
        return *this;
    }
    // The column a refused value was meant for, and for a value too long the characters
    // it holds; empty and 0 when the engine does not say.
    const QString &column() const { return m_column; }
    int limit() const { return m_limit; }
    DbError &setColumn(const QString &column, int limit = 0)
    {
        m_column = column;
        m_limit = limit;
        return *this;
    }

private:
    ErrorCode m_code;
    QString m_text;
    QString m_statement;
    QString m_column;
    int m_limit = 0;
};

} // namespace db

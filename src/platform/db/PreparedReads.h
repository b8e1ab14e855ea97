#pragma once

#include "Database.h"
#include "Query.h"

#include <QHash>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Reads through statements kept prepared on one connection and run again with other
// values: a grid reads the same few statements over and over, and preparing a list's
// statement costs about what reading its page does. Values come back as the layer's
// own reads give them. The SQL is taken as SQLite reads it (Database::translate).
class PreparedReads {
public:
    // Failures are told as the database tells its own, when one is given.
    explicit PreparedReads(const Database *reporter = nullptr) : m_reporter(reporter) {}
    ~PreparedReads() { clear(); }
    PreparedReads(const PreparedReads &) = delete;
    PreparedReads &operator=(const PreparedReads &) = delete;

    // The connection the statements belong to; another one lets the kept ones go.
    void setConnection(sqlite3 *h);
    // Every row; the field names too when asked. Throws DbError.
    Database::Rows select(const Query &q, bool names = false);
    // Hands the rows to sink one by one, none kept; gives how many there were.
    int each(const Query &q, const std::function<void(const QVariantList &)> &sink);
    // Whether the last read had to sort its rows: its order has no index.
    bool lastReadSorted() const { return m_sorted; }
    // Finalizes every statement kept.
    void clear();

private:
    [[noreturn]] void fail(int rc, const QString &sql) const;
    int run(const Query &q, QStringList *names, const std::function<void(QVariantList &&)> &sink);

    const Database *m_reporter;
    sqlite3 *m_h = nullptr;
    QHash<QString, sqlite3_stmt *> m_statements;
    bool m_sorted = false;
};

} // namespace db

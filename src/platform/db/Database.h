#pragma once

#include "DbError.h"
#include "Query.h"
#include "Recordset.h"
#include "Schema.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

struct sqlite3;
class QSqlQuery;

namespace db {

// The database account the workgroup file holds and the open presents.
struct Account {
    QString workgroupPath;
    QString name;
    QString password;
};

class Database;
class PreparedReads;

// What holds the database file besides its connection: statements kept prepared on
// it, a connection of its own on another thread. The database has it let go before it
// closes (a backup or restore copies the file then), so that nothing outlives the close.
class Holder {
public:
    explicit Holder(Database &db);
    virtual ~Holder();
    Holder(const Holder &) = delete;
    Holder &operator=(const Holder &) = delete;

    // Returns once nothing is held; called on the thread that made the database.
    virtual void release() = 0;

protected:
    Database *database() const { return m_db; } // nullptr once the database is gone

private:
    friend class Database;
    Database *m_db;
};

// One open database file. Text columns compare in Hungarian order with letter case
// ignored; statements in the older engine's dialect are translated before they run.
class Database {
public:
    // Opens an existing database through its workgroup file, shared and read-write. Its
    // text indexes are rebuilt first when they were built for another order of text
    // (a new ICU); progress is told how far that has come.
    static std::unique_ptr<Database> open(const QString &path, const Account &account,
                                          const std::function<void(qint64 done, qint64 total)> &progress = {});
    // Makes a new, empty database file and ties it to a new workgroup file.
    static std::unique_ptr<Database> create(const QString &path, const Account &account);

    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    const QString &path() const { return m_path; }
    void close();
    bool isOpen() const;

    // Takes over another open database's connection, so that whoever holds this object
    // (grid models, recordsets, windows) reaches the reopened file and never a freed one.
    void adopt(Database &&other);
    // Changes at every adopt: rows or statements kept from before belong to a connection
    // that has been closed.
    quint64 generation() const { return m_generation; }

    // User tables in the order they were made; table, column and index names resolve
    // without regard to letter case.
    QStringList tables() const;
    bool hasTable(const QString &name) const;
    QString tableName(const QString &name) const; // stored spelling, empty when absent
    QList<ColumnDef> columns(const QString &table) const;
    IndexDef index(const QString &table, const QString &indexName) const;

    void createTable(const QString &name, const QList<ColumnDef> &columns, const QList<IndexDef> &indexes = {});
    void addColumn(const QString &table, const ColumnDef &column);
    void dropColumn(const QString &table, const QString &column);
    void createIndex(const QString &table, const IndexDef &index);
    // Makes the table anew with these columns, each filled from an SQL expression over
    // the old row (empty: the old column of the same name); rows keep their row ids, and
    // the table's indexes and triggers are made again. SQLite cannot change a column's
    // type or size in place. Run it inside a transaction: it is several statements.
    struct RebuiltColumn {
        ColumnDef column;
        QString from;
    };
    void rebuildTable(const QString &table, const QList<RebuiltColumn> &columns);

    // Runs one statement; returns the number of rows it changed.
    int execute(const Query &q);
    // The AutoNumber value of the last row added on this connection.
    qint64 lastInsertId() const;

    Recordset openRecordset(const Query &q);
    Recordset openTable(const QString &table);

    void beginTransaction();
    void commit();
    void rollback();

    QSqlDatabase connection() const;
    sqlite3 *handle() const;

    // Used by recordsets and grid models: runs a read and gives every row.
    struct Rows {
        QStringList fields;
        QList<QVariantList> rows;
    };
    Rows select(const Query &q) const;
    // The same for a read made again and again with other values (a grid's pages, a
    // window's caption row): its statement is kept prepared until the database closes.
    // The SQL must be as SQLite takes it (translate()); field names only when asked.
    Rows selectPrepared(const Query &q, bool names = false) const;
    // Reads a query's rows front to back without keeping them: the named columns of
    // each row (spelt as the query gives them) go to the callback. Gives the row count.
    qint64 forEachRow(const Query &q, const QStringList &fields,
                      const std::function<void(const QVariantList &)> &row) const;
    // The SQL text as SQLite takes it.
    static QString translate(const QString &sql);
    // Throws the layer's error for a failed statement; the statement travels beside its text.
    [[noreturn]] void fail(const class QSqlError &e, const QString &context) const;
    [[noreturn]] void fail(int sqliteCode, const QString &text, const QString &context) const;

private:
    friend class Holder;
    Database(QString path, QString connectionName);
    static std::unique_ptr<Database> connect(const QString &path);
    void useRollbackJournal();
    void registerFunctions();
    bool hasTableRaw(const QString &name) const;
    QSqlQuery runForward(const Query &q) const;

    QString m_path;
    QString m_connection;
    QList<Holder *> m_holders;
    mutable std::unique_ptr<PreparedReads> m_prepared;
    quint64 m_generation;
};

// The mode of the files the program makes for an office: read and write for the owner
// and the owner's group (an office shares its data folder through a group), nothing for others.
constexpr unsigned kDataFileMode = 0660;

// Reads the first bytes of a file: what kind of database it holds.
enum class FileKind { Missing, Empty, SQLite, Jet, Unknown, Unreadable };
FileKind fileKind(const QString &path);

} // namespace db

/*
 * Opens, creates and closes an SQLite file through Qt's SQL driver and runs the program's
 * statements on it. connect() gives each object a named Qt connection, sets up the engine and
 * touches the schema; open() and create() add the checks and the workgroup id that ties the file
 * to its workgroup file. Statements pass through translate(), which rewrites two forms SQLite does
 * not take, and then through execute() or runForward(). Engine errors end in fail(), which throws
 * a DbError with a code, a message and, where the engine names one, the column. close() lets
 * holders and prepared statements go before the connection.
 */
#include "Database.h"

#include "BusyWait.h"
#include "PreparedReads.h"
#include "SqlText.h"
#include "TextOrder.h"
#include "Workgroup.h"
#include "kalvora_sqlite.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace db {

namespace {

// Qt keeps connections in a process-wide registry by name, so a number must not be used twice
// while its connection lives.
QAtomicInt connectionCounter;
QAtomicInteger<quint64> generationCounter;

// Trims as well, which the translators need: their patterns are anchored at the first character of
// the statement.
QString stripSemicolon(QString sql)
{
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.left(sql.size() - 1).trimmed();
    return sql;
}

using sql::findKeyword;
using sql::isWordChar;
using sql::opensQuoted;
using sql::quotedEnd;

// "SELECT list INTO table FROM rest" makes a table: SQLite writes it as CREATE TABLE ... AS.
// An INTO inside a literal or a subquery is not the make-table's.
QString translateSelectInto(const QString &sql)
{
    static const QRegularExpression head(QStringLiteral("^SELECT\\s"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression target(QStringLiteral("^INTO\\s+(\\[[^\\]]+\\]|\"[^\"]+\"|[\\w]+)\\s+(FROM\\s.*)$"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    if (!head.match(sql).hasMatch())
        return sql;
    // The search starts at 6, just behind the word SELECT. An INTO that comes after the FROM is
    // not taken for a make-table, and the statement is returned as it was.
    const int into = findKeyword(sql, QLatin1String("INTO"), 6);
    const int from = findKeyword(sql, QLatin1String("FROM"), 6);
    if (into < 0 || (from >= 0 && from < into))
        return sql;
    const auto m = target.match(sql.mid(into));
    if (!m.hasMatch())
        return sql;
    // "SELECT a, b INTO t FROM u" becomes "CREATE TABLE t AS SELECT a, b FROM u": the column list
    // is what stands between position 6 and INTO, and the third capture takes everything from FROM
    // on, line breaks included.
    return QStringLiteral("CREATE TABLE %1 AS SELECT %2 %3").arg(m.captured(1), sql.mid(6, into - 6).trimmed(), m.captured(2));
}

// SQLite takes no table name before a SET target ("SET ugyek.kezdete = ..."): drop it.
QString translateUpdateTargets(const QString &sql)
{
    static const QRegularExpression head(QStringLiteral("^UPDATE\\s+(?:\\[[^\\]]+\\]|\"[^\"]+\"|[\\w]+)\\s+SET\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = head.match(sql);
    if (!m.hasMatch())
        return sql;
    // The text is copied piece by piece from here. atTarget is true where a column to be set must
    // follow, that is right after SET and after each comma outside parentheses; depth counts the
    // open parentheses.
    QString out = sql.left(m.capturedEnd());
    const int n = sql.size();
    int i = m.capturedEnd();
    bool atTarget = true;
    int depth = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (atTarget) {
            // Read a dotted name: parts are words or bracketed or quoted names.
            int j = i;
            // Blanks before the name are kept in the output; only the name's leading parts are
            // dropped. "SET ugyek.kezdete = 1" yields the parts ugyek and kezdete, and the last
            // one is written.
            while (j < n && sql[j].isSpace())
                ++j;
            QStringList parts;
            int k = j;
            while (k < n) {
                int start = k;
                if (sql[k] == QLatin1Char('[')) {
                    const int e = sql.indexOf(QLatin1Char(']'), k);
                    if (e < 0)
                        break;
                    k = e + 1;
                } else if (sql[k] == QLatin1Char('"')) {
                    const int e = sql.indexOf(QLatin1Char('"'), k + 1);
                    if (e < 0)
                        break;
                    k = e + 1;
                } else {
                    while (k < n && isWordChar(sql[k]))
                        ++k;
                }
                if (k == start)
                    break;
                parts << sql.mid(start, k - start);
                if (k < n && sql[k] == QLatin1Char('.'))
                    ++k;
                else
                    break;
            }
            out += sql.mid(i, j - i);
            out += parts.isEmpty() ? QString() : parts.last();
            // When no name could be read the scan goes on behind the blanks, and the text there is
            // copied like any other.
            i = parts.isEmpty() ? j : k;
            atTarget = false;
            continue;
        }
        // Quoted text is copied whole, so that a comma, a parenthesis or the word WHERE inside it
        // is not mistaken for syntax. If the closing quote is missing, the rest of the statement
        // is copied.
        if (opensQuoted(c)) {
            int e = quotedEnd(sql, i);
            if (e < 0)
                e = n - 1;
            out += sql.mid(i, e - i + 1);
            i = e + 1;
            continue;
        }
        // In "SET a = max(b, c), t.d = 1" the first comma lies at depth 1 and changes nothing; the
        // second lies at depth 0 and makes t.d the next target. A WHERE counts only at depth 0
        // too, so that of a subquery does not end the scan.
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (c == QLatin1Char(',') && depth == 0)
            atTarget = true;
        else if (depth == 0 && (i == 0 || !isWordChar(sql[i - 1])) &&
                 sql.mid(i, 5).compare(QLatin1String("WHERE"), Qt::CaseInsensitive) == 0 &&
                 (i + 5 >= n || !isWordChar(sql[i + 5]))) {
            // Behind the statement's own WHERE there are no more targets. Qualified names are
            // valid there and must stay.
            out += sql.mid(i);
            return out;
        }
        out += c;
        ++i;
    }
    return out;
}

ErrorCode classify(int rc, const QString &text)
{
    // Extended result codes carry the primary code in their low byte: 2067, a unique constraint,
    // is 0x813 and gives 0x13 = 19, SQLITE_CONSTRAINT.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ErrorCode::Locked;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
        return ErrorCode::ReadOnly;
    case SQLITE_PERM:
        return ErrorCode::ReadOnly;
    case SQLITE_NOTADB:
        return ErrorCode::NotADatabase;
    case SQLITE_CORRUPT:
        return ErrorCode::Damaged;
    case SQLITE_FULL:
        return ErrorCode::DiskFull;
    case SQLITE_IOERR:
        return ErrorCode::IoError;
    case SQLITE_CONSTRAINT:
        // The result code alone may not tell the kinds of constraint apart, so the engine's
        // wording decides. Changing the names of the size checks or the wording of the rules on
        // the lookup lists would change the code returned here.
        if (text.contains(QLatin1String("UNIQUE")) || text.contains(QLatin1String("PRIMARY KEY")))
            return ErrorCode::DuplicateKey;
        if (text.contains(QLatin1String("CHECK constraint failed")) && text.contains(QLatin1String(" max ")))
            return ErrorCode::ValueTooLong;
        // Raised by the office's own rules on the lookup lists.
        if (text.contains(QLatin1String("includes related records")))
            return ErrorCode::RelatedRecords;
        return ErrorCode::ConstraintFailed;
    default:
        break;
    }
    // A missing table, a missing column and bad syntax share SQLite's general error code, so only
    // the message tells them apart.
    if (text.contains(QLatin1String("no such table")))
        return ErrorCode::NoSuchTable;
    if (text.contains(QLatin1String("no such column")))
        return ErrorCode::NoSuchItem;
    if (text.contains(QLatin1String("syntax error")))
        return ErrorCode::SyntaxError;
    return ErrorCode::General;
}

// The size check of a text column is named "<column> max <n>".
const QRegularExpression &sizeCheck()
{
    static const QRegularExpression re(QStringLiteral("CHECK constraint failed: (.+) max (\\d+)"));
    return re;
}

// The column the engine names in a refusal: that of a size check, or the "table.column"
// of a unique or not-null constraint.
void refusedColumn(DbError &e, const QString &text)
{
    // "UNIQUE constraint failed: ugyek.kod" gives kod. When a constraint covers several columns,
    // as in "t.a, t.b", the first one is reported.
    static const QRegularExpression named(QStringLiteral("(?:UNIQUE|NOT NULL) constraint failed: (?:[^.,\\s]+\\.)?([^.,\\s]+)"));
    if (const auto m = sizeCheck().match(text); m.hasMatch())
        e.setColumn(m.captured(1), m.captured(2).toInt());
    else if (const auto n = named.match(text); n.hasMatch())
        e.setColumn(n.captured(1));
}

// The engine's words with the file they concern; the statement stays apart from them.
QString describe(ErrorCode code, const QString &text, const QString &path)
{
    // Codes without a sentence of their own, and a ValueTooLong whose text does not match the size
    // check, fall through to the engine's own words.
    switch (code) {
    case ErrorCode::Locked:
        return QStringLiteral("The database file %1 is locked by another program. Try again when it is free.")
            .arg(path);
    case ErrorCode::ReadOnly:
        return QStringLiteral("The database file %1 or its folder cannot be written (%2).").arg(path, text);
    case ErrorCode::NotADatabase:
        return QStringLiteral("The file %1 is not a Kalvora database.").arg(path);
    case ErrorCode::Damaged:
        return QStringLiteral("The database file %1 is damaged (%2).").arg(path, text);
    case ErrorCode::DiskFull:
        return QStringLiteral("The disk that holds the database file %1 is full (%2).").arg(path, text);
    case ErrorCode::IoError:
        return QStringLiteral("The database file %1 could not be read or written (%2).").arg(path, text);
    case ErrorCode::ValueTooLong:
        if (const auto m = sizeCheck().match(text); m.hasMatch())
            return QStringLiteral("The value is too long for the field %1: it holds at most %2 characters.")
                .arg(m.captured(1), m.captured(2));
        break;
    case ErrorCode::DuplicateKey:
        return QStringLiteral("The value would be a duplicate key (%1).").arg(text);
    default:
        break;
    }
    return text;
}

} // namespace

FileKind fileKind(const QString &path)
{
    QFileInfo fi(path);
    if (!fi.exists())
        return FileKind::Missing;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return FileKind::Unreadable;
    const QByteArray head = f.read(32);
    if (head.isEmpty())
        return FileKind::Empty;
    // The signature is 16 bytes long with its closing zero byte, which the literal includes in the
    // comparison.
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return FileKind::SQLite;
    // The older engine's name stands behind four leading bytes, so 4 + 15 = 19 bytes are needed
    // before it can be compared.
    if (head.size() >= 19 && (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB"))
        return FileKind::Jet;
    return FileKind::Unknown;
}

// The counter starts at 0 and 1 is added to what it held, so the first object gets generation 1.
Database::Database(QString path, QString connectionName)
    : m_path(std::move(path)), m_connection(std::move(connectionName)), m_generation(generationCounter.fetchAndAddRelaxed(1) + 1)
{
}

Holder::Holder(Database &db) : m_db(&db)
{
    db.m_holders.append(this);
}

// m_db is null when the database was destroyed first; then there is no list left to leave.
Holder::~Holder()
{
    if (m_db)
        m_db->m_holders.removeOne(this);
}

// Takes over the connection of another object. Its own connection is closed first, which releases
// its holders. The other's prepared reads are dropped because they were built for that object, and
// its connection name is cleared so that its destructor does not remove the connection now used
// here. The new generation number sets the object apart from its state before the change.
void Database::adopt(Database &&other)
{
    if (&other == this)
        return;
    close();
    other.m_prepared.reset();
    m_path = std::move(other.m_path);
    m_connection = std::move(other.m_connection);
    other.m_connection.clear();
    m_generation = generationCounter.fetchAndAddRelaxed(1) + 1;
}

Database::~Database()
{
    close();
    // Holders that outlive the database get a null pointer, so that their destructors do not reach
    // into a list that is gone.
    for (Holder *h : std::exchange(m_holders, {}))
        h->m_db = nullptr;
}

// Can be called again on a closed database: the empty connection name ends it early. The holders
// are walked through a copy of the list, since release() may change the list, and each is looked
// up again before use because an earlier release may have removed it.
void Database::close()
{
    // A holder may let go of others with it.
    for (const QList<Holder *> holders = m_holders; Holder *h : holders)
        if (m_holders.contains(h))
            h->release();
    // A statement left prepared keeps the connection from closing.
    m_prepared.reset();
    if (m_connection.isEmpty())
        return;
    {
        // The block ends the life of this QSqlDatabase before removeDatabase() is called; Qt wants
        // no copy of the connection in use at that moment.
        QSqlDatabase c = QSqlDatabase::database(m_connection, false);
        if (c.isOpen())
            c.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
}

bool Database::isOpen() const
{
    // The false keeps Qt from opening the connection merely because it was asked about.
    return !m_connection.isEmpty() && QSqlDatabase::database(m_connection, false).isOpen();
}

QSqlDatabase Database::connection() const
{
    if (m_connection.isEmpty())
        throw DbError(ErrorCode::General, QStringLiteral("The database is not open."));
    return QSqlDatabase::database(m_connection, false);
}

sqlite3 *Database::handle() const
{
    // The driver hands out its handle inside a QVariant. The type name is checked before the cast,
    // so another kind of handle gives null instead of a wrong pointer.
    const QVariant v = connection().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

void Database::registerFunctions()
{
    sqlite3 *h = handle();
    // A double-quoted name that names no column must be an error, not a text constant.
    if (h) {
        sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    }
    if (!h || kalvora_sqlite_register(h) != SQLITE_OK)
        throw DbError(ErrorCode::General, QStringLiteral("The text comparison of the database could not be set up."));
    // A lock of another program is waited for once per user action, not once per statement.
    busy::install(h);
}

// Prefers the engine's bare message, since classify() and refusedColumn() look for SQLite's
// wording. An error code that is no number becomes 0, and the text alone then decides the code.
void Database::fail(const QSqlError &e, const QString &context) const
{
    fail(e.nativeErrorCode().toInt(), e.databaseText().isEmpty() ? e.text() : e.databaseText(), context);
}

// Does not return: callers go straight on to use the query after the call, so the throw must stay.
void Database::fail(int sqliteCode, const QString &text, const QString &context) const
{
    const ErrorCode code = classify(sqliteCode, text);
    DbError error(code, describe(code, text, m_path));
    error.setStatement(context);
    refusedColumn(error, text);
    throw error;
}

std::unique_ptr<Database> Database::connect(const QString &path)
{
    const QString name = QStringLiteral("kalvora-%1").arg(connectionCounter.fetchAndAddRelaxed(1));
    // The object exists before the connection is opened so that fail() can name the file, and so
    // that its destructor removes the connection if a later step throws. The inner block and the
    // query q are unwound before d, which leaves no Qt object on the connection at that point.
    std::unique_ptr<Database> d(new Database(path, name));
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        c.setDatabaseName(path);
        if (!c.open())
            d->fail(c.lastError(), QString());
    }
    d->registerFunctions();
    // Reading the schema is the first touch of the file: a foreign or damaged header fails here.
    QSqlQuery q(d->connection());
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        d->fail(q.lastError(), QString());
    q.finish();
    return d;
}

// A rollback journal keeps every committed change in the database file itself, so a
// byte copy of the closed file is a whole backup. Set only on a file known to be ours:
// the change rewrites the header. Another instance may hold the file meanwhile; then it
// is already in this mode or will be set by its opener.
void Database::useRollbackJournal()
{
    QSqlQuery q(connection());
    q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    q.finish();
}

// The checks run from the cheapest to the deepest: the account against the workgroup file, the
// kind of file, the connection, then the id stored in the database against that of the workgroup
// file. Only after they have all passed is the file changed, by the journal mode and the index
// upkeep.
std::unique_ptr<Database> Database::open(const QString &path, const Account &account,
                                         const std::function<void(qint64, qint64)> &progress)
{
    const Workgroup wg = Workgroup::read(account.workgroupPath);
    if (!wg.accepts(account.name, account.password))
        throw DbError(ErrorCode::InvalidAccount,
                      QStringLiteral("Not a valid account name or password for the workgroup file %1.")
                          .arg(account.workgroupPath));
    // Looked at before connecting, because SQLite would create a missing file and take an empty
    // one for a new database.
    switch (fileKind(path)) {
    case FileKind::Missing:
        throw DbError(ErrorCode::FileNotFound, QStringLiteral("The database file %1 does not exist.").arg(path));
    case FileKind::Unreadable:
        throw DbError(ErrorCode::ReadOnly, QStringLiteral("The database file %1 cannot be read.").arg(path));
    case FileKind::Empty:
        throw DbError(ErrorCode::NotADatabase,
                      QStringLiteral("The database file %1 is empty: it is not a Kalvora database.").arg(path));
    case FileKind::Jet:
        throw DbError(ErrorCode::NotADatabase,
                      QStringLiteral("The file %1 is a database of the older engine, which this program cannot open.")
                          .arg(path));
    case FileKind::Unknown:
        throw DbError(ErrorCode::NotADatabase, QStringLiteral("The file %1 is not a Kalvora database.").arg(path));
    case FileKind::SQLite:
        break;
    }
    std::unique_ptr<Database> d;
    try {
        d = connect(path);
    } catch (const DbError &e) {
        // The file says it is SQLite, so a file the engine cannot take is damaged.
        if (e.code() == ErrorCode::NotADatabase)
            throw DbError(ErrorCode::Damaged, QStringLiteral("The database file %1 is damaged.").arg(path));
        throw;
    }
    // hasTableRaw() is needed here, since tables() and hasTable() leave out names that begin with
    // msys. Without that table, the presence of parameterek tells a Kalvora file with no workgroup
    // id from somebody else's SQLite file.
    if (!d->hasTableRaw(QStringLiteral("msys_workgroup"))) {
        if (d->tables().isEmpty() || !d->hasTable(QStringLiteral("parameterek")))
            throw DbError(ErrorCode::ForeignTables,
                          QStringLiteral("The file %1 is an SQLite database, but holds no Kalvora tables.").arg(path));
        throw DbError(ErrorCode::WorkgroupMismatch,
                      QStringLiteral("The workgroup file %1 does not belong to the database %2.")
                          .arg(account.workgroupPath, path));
    }
    const Rows id = d->select(Query(QStringLiteral("SELECT id FROM msys_workgroup")));
    if (id.rows.isEmpty() || id.rows.first().value(0).toString() != wg.databaseId())
        throw DbError(ErrorCode::WorkgroupMismatch, QStringLiteral("The workgroup file %1 does not belong to the database %2.")
                                                        .arg(account.workgroupPath, path));
    d->useRollbackJournal();
    keepIndexesInTextOrder(*d, progress);
    return d;
}

// Makes a new database and its workgroup file, both carrying the same fresh id, which open()
// compares later. The workgroup file is written last, after the database has taken the id, so a
// failure in an earlier step leaves no new workgroup file behind.
std::unique_ptr<Database> Database::create(const QString &path, const Account &account)
{
    if (QFileInfo::exists(path))
        throw DbError(ErrorCode::General, QStringLiteral("The file %1 exists already.").arg(path));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const Workgroup wg = Workgroup::create(account.name, account.password, id);
    // The office's group shares the file, nobody else reads it; SQLite gives the journal
    // the same mode. Made here, since SQLite would make it readable by everyone.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kDataFileMode);
    // O_EXCL makes the call fail if a file of that name has appeared since the check above, so an
    // existing file is not taken over.
    if (fd < 0)
        throw DbError(ErrorCode::ReadOnly,
                      QStringLiteral("The database file %1 cannot be made: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    // The mode given to open() is cut down by the process's umask; setting it again on the
    // descriptor gives the file exactly kDataFileMode.
    const bool modeSet = ::fchmod(fd, kDataFileMode) == 0;
    ::close(fd);
    if (!modeSet) {
        QFile::remove(path);
        throw DbError(ErrorCode::ReadOnly, QStringLiteral("The database file %1 cannot be made private to its group.").arg(path));
    }
    auto d = connect(path);
    d->useRollbackJournal();
    d->execute(Query(QStringLiteral("CREATE TABLE msys_workgroup (id TEXT NOT NULL)")));
    d->execute(Query(QStringLiteral("INSERT INTO msys_workgroup (id) VALUES (?)"), {id}));
    recordTextOrder(*d);
    wg.write(account.workgroupPath);
    return d;
}

// Finds internal tables too, such as sqlite_sequence and msys_workgroup, which tables() hides.
bool Database::hasTableRaw(const QString &name) const
{
    const Rows r = select(Query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND lower(name)=lower(?)"),
                                {name}));
    return !r.rows.isEmpty();
}

QStringList Database::tables() const
{
    // The underscore is escaped because LIKE takes a bare one for any character: without the
    // escape a user table named sqliteXdata would be hidden as well.
    const Rows r = select(Query(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
        "AND lower(name) NOT LIKE 'msys%' ORDER BY rowid")));
    QStringList out;
    for (const auto &row : r.rows)
        out << row.value(0).toString();
    return out;
}

// Gives the name as the database spells it, whatever case the caller used, or an empty string when
// there is none. Callers go on with this spelling, which matters where SQL compares names exactly,
// as rebuildTable() does in sqlite_sequence.
QString Database::tableName(const QString &name) const
{
    for (const QString &t : tables())
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    return {};
}

bool Database::hasTable(const QString &name) const
{
    return !tableName(name).isEmpty();
}

QList<ColumnDef> Database::columns(const QString &table) const
{
    const QString t = tableName(table);
    if (t.isEmpty())
        throw DbError(ErrorCode::NoSuchTable, QStringLiteral("The table %1 does not exist.").arg(table));
    const Rows r = select(Query(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid"), {t}));
    QList<ColumnDef> out;
    // pk is the column's place in the primary key counted from 1, and 0 outside it, so the test
    // also holds for keys of several columns.
    for (const auto &row : r.rows)
        out << parseColumn(row.value(0).toString(), row.value(1).toString(), row.value(2).toInt() > 0);
    return out;
}

IndexDef Database::index(const QString &table, const QString &indexName) const
{
    const QString t = tableName(table);
    if (t.isEmpty())
        throw DbError(ErrorCode::NoSuchTable, QStringLiteral("The table %1 does not exist.").arg(table));
    const Rows list = select(Query(QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?)"), {t}));
    // Index names are unique across a whole SQLite database, not per table, so the stored name is
    // derived from the table and the index name. The definition returned carries the caller's name
    // again.
    const QString wanted = sqliteIndexName(t, indexName);
    for (const auto &row : list.rows) {
        const QString name = row.value(0).toString();
        if (name.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        // seqno is the column's place in the index; its order has to be kept, since an index on
        // (a, b) is not one on (b, a).
        const Rows cols = select(Query(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {name}));
        IndexDef def{indexName, {}, row.value(1).toInt() != 0};
        for (const auto &c : cols.rows)
            def.columns << c.value(0).toString();
        return def;
    }
    throw DbError(ErrorCode::NoSuchItem, QStringLiteral("The table %1 has no index %2.").arg(t, indexName));
}

void Database::createTable(const QString &name, const QList<ColumnDef> &columns, const QList<IndexDef> &indexes)
{
    QStringList decls;
    for (const auto &c : columns)
        decls << columnDeclaration(c);
    execute(Query(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(name), decls.join(QStringLiteral(", ")))));
    for (const auto &i : indexes)
        createIndex(name, i);
}

void Database::createIndex(const QString &table, const IndexDef &index)
{
    QStringList cols;
    for (const auto &c : index.columns)
        cols << quoteIdentifier(c);
    execute(Query(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                      .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
                           quoteIdentifier(sqliteIndexName(table, index.name)), quoteIdentifier(table),
                           cols.join(QStringLiteral(", ")))));
}

// Changes a table's columns by building a second table, copying the rows, dropping the old one and
// renaming the new one. It begins no transaction itself, so a caller that needs all or nothing
// must have one open.
void Database::rebuildTable(const QString &table, const QList<RebuiltColumn> &columns)
{
    const QString t = tableName(table);
    if (t.isEmpty())
        throw DbError(ErrorCode::NoSuchTable, QStringLiteral("The table %1 does not exist.").arg(table));
    // Read before the drop, which takes the table's indexes and triggers with it. Indexes SQLite
    // makes itself for a key or unique column have no SQL text; they come back with the new
    // table's declaration.
    const Rows kept = select(Query(QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
                                                  "AND lower(tbl_name) = lower(?) AND sql IS NOT NULL ORDER BY rowid"),
                                   {t}));
    // SQLite makes sqlite_sequence only once a table with AUTOINCREMENT has been created, and
    // selecting from it before that would fail. The value is saved here because the drop deletes
    // the table's entry: with a sequence of 9 and rows left up to 7, the next number must be 10,
    // not 8.
    const bool hasSequence = hasTableRaw(QStringLiteral("sqlite_sequence"));
    const Rows sequence =
        hasSequence ? select(Query(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {t})) : Rows{};

    const QString building = QStringLiteral("kv__rebuilding_") + t;
    QStringList decls, names, sources;
    bool autoNumber = false;
    for (const RebuiltColumn &c : columns) {
        decls << columnDeclaration(c.column);
        names << quoteIdentifier(c.column.name);
        // from is put into the SELECT as it stands, so it may be an SQL expression over the old
        // columns. When it is empty, the old table must have a column of the same name.
        sources << (c.from.isEmpty() ? quoteIdentifier(c.column.name) : c.from);
        autoNumber = autoNumber || c.column.kind == ColumnKind::AutoNumber;
    }
    execute(Query(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteIdentifier(building), decls.join(QStringLiteral(", ")))));
    // A table without a key column of its own is addressed by its row ids: they stay.
    if (!autoNumber) {
        names.prepend(QStringLiteral("rowid"));
        sources.prepend(QStringLiteral("rowid"));
    }
    execute(Query(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                      .arg(quoteIdentifier(building), names.join(QStringLiteral(", ")), sources.join(QStringLiteral(", ")),
                           quoteIdentifier(t))));
    execute(Query(QStringLiteral("DROP TABLE %1").arg(quoteIdentifier(t))));
    // Only the name changes: views and triggers elsewhere are not to be rewritten.
    execute(Query(QStringLiteral("PRAGMA legacy_alter_table = ON")));
    try {
        execute(Query(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteIdentifier(building), quoteIdentifier(t))));
    } catch (...) {
        // The setting belongs to the connection, not to the statement, so it is turned off on the
        // failing path too before the error goes on.
        execute(Query(QStringLiteral("PRAGMA legacy_alter_table = OFF")));
        throw;
    }
    execute(Query(QStringLiteral("PRAGMA legacy_alter_table = OFF")));
    // Run after the rename, because the saved statements name the table by its final name. An
    // index on a column that is not among the new ones fails here.
    for (const QVariantList &row : kept.rows)
        execute(Query(row.value(0).toString()));
    // An AutoNumber goes on from where it was, not from the highest row left.
    if (!sequence.rows.isEmpty())
        execute(Query(QStringLiteral("UPDATE sqlite_sequence SET seq = ? WHERE name = ?"), {sequence.rows.first().value(0), t}));
}

void Database::addColumn(const QString &table, const ColumnDef &column)
{
    execute(Query(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteIdentifier(table), columnDeclaration(column))));
}

void Database::dropColumn(const QString &table, const QString &column)
{
    // SQLite refuses this for a column that is part of the key, is unique or is used by an index.
    execute(Query(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoteIdentifier(table), quoteIdentifier(column))));
}

// Statements of neither form come back unchanged but for outer blanks and closing semicolons. The
// trimming has to come first, for the anchored patterns of the two other steps.
QString Database::translate(const QString &sql)
{
    QString s = stripSemicolon(sql);
    s = translateSelectInto(s);
    s = translateUpdateTargets(s);
    return s;
}

namespace {

// The text with each half of a character shown as U+FFFD; empty when it has none.
QString brokenText(const QString &text)
{
    QString shown;
    bool broken = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high half directly followed by a low one is a whole character and is copied as two
        // units, hence the extra step of i. A low half met on its own, or a high half with
        // anything else behind it, is shown as one U+FFFD.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            shown += text.mid(i, 2);
            ++i;
        } else if (text[i].isSurrogate()) {
            shown += QChar(QChar::ReplacementCharacter);
            broken = true;
        } else {
            shown += text[i];
        }
    }
    return broken ? shown : QString();
}

// SQLite would store half of a surrogate pair as bytes that are not UTF-8, which every
// other reader of the file (the shell, a backup tool, the next version) fails on.
void refuseBrokenText(const QVariantList &params)
{
    for (const QVariant &v : params) {
        // Only bound strings are examined; numbers, dates, blobs and the statement's own text
        // pass.
        if (v.typeId() != QMetaType::QString)
            continue;
        const QString shown = brokenText(v.toString());
        if (!shown.isEmpty())
            throw DbError(ErrorCode::InvalidText,
                          QStringLiteral("The text \"%1\" holds half of a character (shown as %2) and cannot be "
                                         "written to the database or looked up in it. Nothing was written.")
                              .arg(shown, QString(QChar(QChar::ReplacementCharacter))));
    }
}

} // namespace

// Runs a statement that gives no rows back and returns the number of rows it changed, which has a
// meaning after INSERT, UPDATE or DELETE only. Parameters are bound by position, in the order of
// the question marks. The text check comes first, so a refused parameter leaves the database
// untouched.
int Database::execute(const Query &q)
{
    refuseBrokenText(q.params);
    QSqlQuery query(connection());
    const QString sql = translate(q.sql);
    if (!query.prepare(sql))
        fail(query.lastError(), sql);
    for (const QVariant &v : q.params)
        query.addBindValue(v);
    if (!query.exec())
        fail(query.lastError(), sql);
    const int n = query.numRowsAffected();
    query.finish();
    return n;
}

qint64 Database::lastInsertId() const
{
    sqlite3 *h = handle();
    // The row id of the latest insert on this connection, so it has to be read before another
    // insert runs. It is 0 when there has been none.
    return h ? sqlite3_last_insert_rowid(h) : 0;
}

QSqlQuery Database::runForward(const Query &q) const
{
    refuseBrokenText(q.params);
    QSqlQuery query(connection());
    // Set before the query runs; Qt then need not keep rows already passed, which matters for
    // large results. The caller can only step forward and starts before the first row.
    query.setForwardOnly(true);
    const QString sql = translate(q.sql);
    if (!query.prepare(sql))
        fail(query.lastError(), sql);
    for (const QVariant &v : q.params)
        query.addBindValue(v);
    if (!query.exec())
        fail(query.lastError(), sql);
    return query;
}

// Reads the whole result into memory. The field names are filled in even when no row matches, so
// an empty result still tells its columns.
Database::Rows Database::select(const Query &q) const
{
    QSqlQuery query = runForward(q);
    Rows out;
    const QSqlRecord rec = query.record();
    for (int i = 0; i < rec.count(); ++i)
        out.fields << rec.fieldName(i);
    while (query.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << query.value(i);
        out.rows << row;
    }
    // next() returns false both at the end and on an error in the middle of reading; without this
    // check a broken read would pass for a short result.
    if (query.lastError().isValid())
        fail(query.lastError(), translate(q.sql));
    query.finish();
    return out;
}

Database::Rows Database::selectPrepared(const Query &q, bool names) const
{
    sqlite3 *h = handle();
    // Made at the first use and kept until close() or adopt() drops it. handle() has thrown by
    // then if the database is closed, so nothing is prepared without a connection.
    if (!m_prepared)
        m_prepared = std::make_unique<PreparedReads>(this);
    m_prepared->setConnection(h);
    return m_prepared->select(q, names);
}

// Passes the rows one at a time instead of collecting them, and returns how many there were. The
// fields are looked up once before the first row, so an unknown name throws before the callback
// has run.
qint64 Database::forEachRow(const Query &q, const QStringList &fields,
                            const std::function<void(const QVariantList &)> &row) const
{
    QSqlQuery query = runForward(q);
    const QSqlRecord rec = query.record();
    QList<int> at;
    for (const QString &f : fields) {
        int i = 0;
        // The comparison is exact in case, and the first of several equal names wins. For "SELECT
        // a, b" the fields b, a give the positions 1, 0, so the callback gets its values in the
        // order it asked for.
        while (i < rec.count() && rec.fieldName(i) != f)
            ++i;
        if (i == rec.count())
            throw DbError(ErrorCode::NoSuchItem, QStringLiteral("Item not found in this collection: %1").arg(f));
        at << i;
    }
    qint64 n = 0;
    // The same list is filled again for each row: a callback that wants to keep the values must
    // copy them, not hold the reference.
    QVariantList values(at.size());
    while (query.next()) {
        for (int i = 0; i < at.size(); ++i)
            values[i] = query.value(at[i]);
        row(values);
        ++n;
    }
    if (query.lastError().isValid())
        fail(query.lastError(), translate(q.sql));
    query.finish();
    return n;
}

Recordset Database::openRecordset(const Query &q)
{
    Recordset rs(this, q, QString());
    rs.requery();
    return rs;
}

// Opens the recordset on a table instead of a query: the query stays empty and the name is passed
// in the database's own spelling. openRecordset() does the reverse.
Recordset Database::openTable(const QString &table)
{
    const QString t = tableName(table);
    if (t.isEmpty())
        throw DbError(ErrorCode::NoSuchTable, QStringLiteral("The table %1 does not exist.").arg(table));
    Recordset rs(this, Query(), t);
    rs.requery();
    return rs;
}

// SQLite does not nest transactions, so a second call before commit() or rollback() fails and
// throws.
void Database::beginTransaction()
{
    QSqlDatabase c = connection();
    if (!c.transaction())
        fail(c.lastError(), QStringLiteral("BEGIN"));
}

void Database::commit()
{
    QSqlDatabase c = connection();
    if (!c.commit())
        fail(c.lastError(), QStringLiteral("COMMIT"));
}

// The result is not looked at, so a rollback the engine refuses raises no error over the one being
// handled. On a closed database connection() still throws.
void Database::rollback()
{
    connection().rollback();
}

} // namespace db

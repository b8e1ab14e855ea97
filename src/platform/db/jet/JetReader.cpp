/*
 * Reads a Jet database through libmdb and turns the damage it detects into a DbError. Opening
 * checks the kind of file, can first let a forked child read everything so that a crash or hang
 * stays out of this process, then settles the text encoding and lists the user tables. readRows
 * reads a table's definition afresh, locates the fields of each fetched row in libmdb's page
 * buffer, converts them and hands the row to the callback. All reading shares one MdbHandle and
 * its current page.
 */
#include "JetReader.h"

#include "Database.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iconv.h>
#include <mdbtools.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace db::jet {

// Column types are cast straight from libmdb's numbers to JetType, so both must use the same
// values; a difference stops the build instead of mislabelling columns.
static_assert(int(JetType::Bool) == MDB_BOOL && int(JetType::Byte) == MDB_BYTE && int(JetType::Integer) == MDB_INT &&
              int(JetType::Long) == MDB_LONGINT && int(JetType::Currency) == MDB_MONEY &&
              int(JetType::Single) == MDB_FLOAT && int(JetType::Double) == MDB_DOUBLE &&
              int(JetType::DateTime) == MDB_DATETIME && int(JetType::Binary) == MDB_BINARY &&
              int(JetType::Text) == MDB_TEXT && int(JetType::Ole) == MDB_OLE && int(JetType::Memo) == MDB_MEMO &&
              int(JetType::ReplicationId) == MDB_REPID && int(JetType::Numeric) == MDB_NUMERIC &&
              int(JetType::Complex) == MDB_COMPLEX);

namespace {

// libmdb cuts every text value at its bind size. A memo reaching it may have been cut,
// and is refused rather than carried over short.
constexpr size_t kBindSize = 4 * 1024 * 1024;
// The pieces of an OLE value are gathered in memory, so a limit is needed for a damaged chain that
// goes on and on.
constexpr qsizetype kMaxOleBytes = 256 * 1024 * 1024;
// mdb_find_row gives a row's start with libmdb's flag bits above the offset;
// mdb_read_row strips them with this same mask.
constexpr int kRowOffsetMask = 0x1fff;

[[noreturn]] void damaged(const QString &text)
{
    throw DbError(ErrorCode::Damaged, text);
}

// libmdb reads its settings from the environment while it opens a file.
class EnvOverride {
public:
    // The environment belongs to the whole process, so a guard is kept just around the libmdb
    // calls that read it. Whether the variable was set is stored apart from its value, because an
    // unset variable must be unset again, not left empty.
    EnvOverride(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        if (m_had)
            m_old = qgetenv(name);
        qputenv(name, value);
    }
    ~EnvOverride()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvOverride(const EnvOverride &) = delete;
    EnvOverride &operator=(const EnvOverride &) = delete;

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// An empty text that is not Null must stay a non-null QString: a null one binds as Null.
QString textValue(char *s)
{
    QString v = QString::fromUtf8(s ? s : "");
    // The string was allocated by libmdb through GLib and now belongs to this function; the caller
    // must not use it again.
    g_free(s);
    if (v.isNull())
        v = QString(QLatin1String(""));
    return v;
}

// Frees s as textValue does. Where the locale writes a decimal comma, "12,50" becomes "12.50" and
// parses as 12.5. A null s gives an empty text, which fails to parse, so the caller reports it
// rather than taking it for 0.
QString numberText(char *s)
{
    QString v = QString::fromUtf8(s ? s : "");
    g_free(s);
    // libmdb prints with the C library, whose decimal point follows the locale.
    v.replace(QLatin1Char(','), QLatin1Char('.'));
    return v.trimmed();
}

// A write may take part of the data or be interrupted by a signal, so the loop goes on from done.
// Any other error ends it silently: the child has no other channel to report on, and the parent
// still sees its exit status.
void writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace

QString jetTypeName(JetType type)
{
    switch (type) {
    case JetType::Bool: return QStringLiteral("Yes/No");
    case JetType::Byte: return QStringLiteral("Byte");
    case JetType::Integer: return QStringLiteral("Integer");
    case JetType::Long: return QStringLiteral("Long Integer");
    case JetType::Currency: return QStringLiteral("Currency");
    case JetType::Single: return QStringLiteral("Single");
    case JetType::Double: return QStringLiteral("Double");
    case JetType::DateTime: return QStringLiteral("Date/Time");
    case JetType::Binary: return QStringLiteral("Binary");
    case JetType::Text: return QStringLiteral("Text");
    case JetType::Ole: return QStringLiteral("OLE Object");
    case JetType::Memo: return QStringLiteral("Memo");
    case JetType::ReplicationId: return QStringLiteral("Replication ID");
    case JetType::Numeric: return QStringLiteral("Decimal");
    case JetType::Complex: return QStringLiteral("Attachment");
    }
    // Reached by a type number outside the enum, which is possible because the number is cast from
    // the file's own column entry.
    return QStringLiteral("type %1").arg(int(type));
}

QDateTime jetDateToDateTime(double value)
{
    constexpr double kFirst = -657434.0; // 100-01-01
    constexpr double kLast = 2958466.0;  // 10000-01-01
    if (!std::isfinite(value) || value < kFirst || value >= kLast)
        return {};
    const double whole = std::trunc(value);
    qint64 msecs = qRound64(std::fabs(value - whole) * 86400000.0);
    QDate day = QDate(1899, 12, 30).addDays(qint64(whole));
    // Rounding can fill the whole day: a fraction of 0.999999999 is 86399999.9 ms and becomes
    // 86400000, which QTime does not accept. It is carried over as midnight of the next day.
    if (msecs >= 86400000) {
        msecs -= 86400000;
        day = day.addDays(1);
    }
    // The carry can step from 9999-12-31, day 2958465, into the year 10000, although the value
    // itself passed the range check.
    if (day.year() > 9999)
        return {};
    // Wall-clock time without a zone; held as UTC so that no daylight-saving gap moves it.
    return QDateTime(day, QTime::fromMSecsSinceStartOfDay(int(msecs)), Qt::UTC);
}

struct JetReader::Handle {
    MdbHandle *mdb = nullptr;
    // These point into the catalogue that mdb owns, so they are not freed one by one and must not
    // be used after mdb_close.
    std::vector<MdbCatalogEntry *> entries; // one per listed table

    ~Handle()
    {
        if (mdb)
            mdb_close(mdb);
    }
};

namespace {

// Frees the definition on every way out of the scope, also when a damaged row or the caller's
// callback throws.
struct TableDefGuard {
    MdbTableDef *def;
    ~TableDefGuard()
    {
        if (def)
            mdb_free_tabledef(def);
    }
};

// The definition returned belongs to the caller, who puts it into a TableDefGuard at once.
MdbTableDef *readDefinition(MdbCatalogEntry *entry, const QString &path, const QString &name)
{
    MdbTableDef *def = mdb_read_table(entry);
    if (!def)
        damaged(
            QStringLiteral("The table %2 of the Jet database %1 cannot be read: the file is damaged.").arg(path, name));
    // The column loops run to num_cols and index this array without a further check, so a shorter
    // array would be read past its end. The definition is freed before the throw because no guard
    // holds it yet.
    if (!mdb_read_columns(def) || !def->columns || def->columns->len != def->num_cols) {
        mdb_free_tabledef(def);
        damaged(
            QStringLiteral("The columns of the table %2 in the Jet database %1 cannot be read: the file is damaged.")
                .arg(path, name));
    }
    return def;
}

// Converts raw fields of the current row. It reads from mdb->pg_buf, so it must run while the
// row's page is still loaded there. The path and table are references and must outlive it;
// rowNumber starts at 1 and serves the messages.
struct ValueReader {
    MdbHandle *mdb;
    const QString &path;
    const QString &table;
    qint64 rowNumber = 0;

    [[noreturn]] void bad(const MdbColumn *col, const QString &what) const
    {
        damaged(QStringLiteral("Row %3 of the table %2 in the Jet database %1: %4 in the column %5.")
                    .arg(path, table)
                    .arg(rowNumber)
                    .arg(what, QString::fromUtf8(col->name)));
    }

    // Takes libmdb's text form, so that one path serves Byte, Integer and Long. Text that is not a
    // whole number is an error, never a silent 0.
    QVariant wholeNumber(const MdbColumn *col, const MdbField &f) const
    {
        bool ok = false;
        const qlonglong v =
            numberText(mdb_col_to_string(mdb, mdb->pg_buf, f.start, col->col_type, f.siz)).toLongLong(&ok);
        if (!ok)
            bad(col, QStringLiteral("a number that cannot be read"));
        return v;
    }

    QVariant realNumber(const MdbColumn *col, char *text) const
    {
        bool ok = false;
        const double v = numberText(text).toDouble(&ok);
        if (!ok)
            bad(col, QStringLiteral("a number that cannot be read"));
        return v;
    }

    QVariant ole(MdbColumn *col) const
    {
        // The bound buffer has two uses: after the fetch it holds the value's header, and the
        // reads below overwrite it with data. The header is copied out first because each later
        // read needs it.
        char *buffer = static_cast<char *>(col->bind_ptr);
        char header[MDB_MEMO_OVERHEAD];
        std::memcpy(header, buffer, sizeof header);
        QByteArray out;
        size_t n = mdb_ole_read(mdb, col, header, kBindSize);
        QSet<guint32> seen;
        // Each round takes one piece. An object in three pieces comes from one mdb_ole_read and
        // two mdb_ole_read_next calls, and a length of 0 ends it.
        while (n > 0) {
            // Tested before the append, so the result never grows past the limit and no more than
            // the buffer's size is copied from it.
            if (n > kBindSize || out.size() + qsizetype(n) > kMaxOleBytes)
                bad(col, QStringLiteral("an object larger than %1 bytes").arg(kMaxOleBytes));
            out.append(buffer, qsizetype(n));
            // A damaged page chain can lead back to itself.
            if (col->cur_blob_pg_row && seen.contains(col->cur_blob_pg_row))
                bad(col, QStringLiteral("an object whose pages run in a circle"));
            seen.insert(col->cur_blob_pg_row);
            n = mdb_ole_read_next(mdb, col, header);
        }
        return out;
    }

    QVariant value(MdbColumn *col, const MdbField &f) const
    {
        // This must come before the Null test: a No is stored as a set null flag and would
        // otherwise come out as Null.
        if (col->col_type == MDB_BOOL)
            return QVariant(!f.is_null); // a Yes/No keeps its value in the null mask
        if (f.is_null)
            return {};
        // The conversions below index the page buffer directly. In a page of 4096 bytes, a field
        // at 4090 with 8 bytes would end at 4098 and is refused.
        if (f.start < 0 || f.siz < 0 || f.start + f.siz > int(mdb->fmt->pg_size))
            bad(col, QStringLiteral("a value outside its page"));
        // The fixed-width readers take their full width from f.start whatever f.siz says, so a
        // shorter field would pull in bytes of its neighbour.
        const auto needs = [&](int bytes) {
            if (f.siz < bytes)
                bad(col, QStringLiteral("a value shorter than its type"));
        };
        switch (col->col_type) {
        case MDB_TEXT:
        case MDB_REPID: return textValue(mdb_col_to_string(mdb, mdb->pg_buf, f.start, col->col_type, f.siz));
        case MDB_MEMO: {
            char *s = mdb_col_to_string(mdb, mdb->pg_buf, f.start, MDB_MEMO, f.siz);
            // With a bind size of 4194304 bytes, a memo of 4194296 or more is refused. The text is
            // freed first because bad throws and does not return.
            if (s && std::strlen(s) + 8 >= kBindSize) {
                g_free(s);
                bad(col, QStringLiteral("a memo longer than %1 bytes, which cannot be read whole").arg(kBindSize - 8));
            }
            return textValue(s);
        }
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT: return wholeNumber(col, f);
        case MDB_MONEY: needs(8); return realNumber(col, mdb_money_to_string(mdb, f.start));
        case MDB_NUMERIC:
            needs(17);
            return realNumber(col, mdb_numeric_to_string(mdb, f.start, col->col_scale, col->col_prec));
        case MDB_FLOAT: needs(4); return double(mdb_get_single(mdb->pg_buf, f.start));
        case MDB_DOUBLE: needs(8); return mdb_get_double(mdb->pg_buf, f.start);
        case MDB_DATETIME: {
            needs(8);
            const QDateTime d = jetDateToDateTime(mdb_get_double(mdb->pg_buf, f.start));
            if (!d.isValid())
                bad(col, QStringLiteral("a date outside the years 100 to 9999"));
            return d;
        }
        case MDB_BINARY: return QByteArray(reinterpret_cast<const char *>(mdb->pg_buf) + f.start, f.siz);
        case MDB_OLE: return ole(col);
        default: return {}; // a type libmdb cannot read; the column list shows it
        }
    }
};

} // namespace

JetReader::JetReader(const QString &path) : JetReader(path, Options{}) {}

// If open throws, the destructor does not run, but m_handle is already built and its own
// destructor closes the file.
JetReader::JetReader(const QString &path, const Options &options) : m_path(path), m_handle(std::make_unique<Handle>())
{
    open(options);
}

// Defined here because deleting the Handle needs its full definition, which this file holds.
JetReader::~JetReader() = default;

void JetReader::open(const Options &options)
{
    switch (fileKind(m_path)) {
    case FileKind::Missing:
        throw DbError(ErrorCode::FileNotFound, QStringLiteral("The Jet database file %1 does not exist.").arg(m_path));
    case FileKind::Unreadable:
        throw DbError(ErrorCode::ReadOnly, QStringLiteral("The Jet database file %1 cannot be read.").arg(m_path));
    case FileKind::Empty:
        throw DbError(ErrorCode::NotADatabase,
                      QStringLiteral("The file %1 is empty: it is not a Jet database.").arg(m_path));
    case FileKind::SQLite:
        throw DbError(ErrorCode::NotADatabase,
                      QStringLiteral("The file %1 is an SQLite database already, not a Jet one.").arg(m_path));
    case FileKind::Unknown:
        throw DbError(ErrorCode::NotADatabase, QStringLiteral("The file %1 is not a Jet database.").arg(m_path));
    case FileKind::Jet: break;
    }

    if (!options.jet3Charset.isEmpty()) {
        // Tried before the database is opened, so that an unknown name is reported as such and
        // does not surface later as garbled text.
        const iconv_t probe = iconv_open("UTF-8", options.jet3Charset.constData());
        if (probe == iconv_t(-1))
            throw DbError(ErrorCode::General,
                          QStringLiteral("The code page %1 given for the Jet database %2 is not known.")
                              .arg(QString::fromLatin1(options.jet3Charset), m_path));
        iconv_close(probe);
    }

    // This has to come before mdb_open below: a file that makes libmdb crash or hang then ends the
    // child, and the error is thrown here before this process has touched the file through libmdb.
    if (options.readInChildFirst)
        readInChild(m_path, options);

    {
        // Text must come out as UTF-8 whatever the environment asks of libmdb.
        EnvOverride target("MDBICONV", QByteArrayLiteral("UTF-8"));
        m_handle->mdb = mdb_open(QFile::encodeName(m_path).constData(), MDB_NOFLAGS);
    }
    MdbHandle *mdb = m_handle->mdb;
    // The page size must be positive because the file's size is divided by it below.
    if (!mdb || !mdb->f || !mdb->fmt || mdb->fmt->pg_size <= 0)
        damaged(QStringLiteral("The file %1 begins as a Jet database, but cannot be opened: it is damaged, encrypted, "
                               "or of an engine version this program does not know.")
                    .arg(m_path));
    if (IS_JET3(mdb)) {
        // libmdb would read Jet 3 text as CP1252 and turn every ő and ű of a Hungarian
        // office into õ and û; its header has been read by now, and nothing decoded yet.
        m_jet3Charset = jet3CodePage(mdb->f->code_page, options.jet3Charset);
        EnvOverride target("MDBICONV", QByteArrayLiteral("UTF-8"));
        EnvOverride jet3("MDB_JET3_CHARSET", m_jet3Charset);
        // mdb_open has set up its converters already, so they are closed and made again while both
        // variables are in force; the guards restore the environment at the end of the block.
        mdb_iconv_close(mdb);
        mdb_iconv_init(mdb);
    }
    // Jet files grow by whole pages; a part page at the end is what a cut-off copy leaves.
    if (QFileInfo(m_path).size() % mdb->fmt->pg_size != 0)
        damaged(QStringLiteral("The Jet database %1 ends inside a page: the file is truncated.").arg(m_path));
    mdb_set_bind_size(mdb, kBindSize);

    GPtrArray *catalog = mdb_read_catalog(mdb, MDB_TABLE);
    if (!catalog)
        damaged(
            QStringLiteral("The table list of the Jet database %1 cannot be read: the file is damaged or encrypted.")
                .arg(m_path));
    for (guint i = 0; i < catalog->len; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(catalog, i));
        if (!entry || entry->object_type != MDB_TABLE || !mdb_is_user_table(entry))
            continue;
        JetTable t;
        t.name = QString::fromUtf8(entry->object_name);
        TableDefGuard def{readDefinition(entry, m_path, t.name)};
        t.rowCount = def.def->num_rows;
        for (guint c = 0; c < def.def->num_cols; ++c) {
            const auto *col = static_cast<const MdbColumn *>(g_ptr_array_index(def.def->columns, c));
            JetColumn jc;
            jc.name = QString::fromUtf8(col->name);
            jc.type = JetType(col->col_type);
            // Jet 4 keeps text as two bytes a character and states its size in bytes.
            jc.size = col->col_type == MDB_TEXT && !IS_JET3(mdb) ? col->col_size / 2 : col->col_size;
            jc.autoNumber = col->is_long_auto != 0;
            t.columns << jc;
        }
        // Both lists grow together, so one position serves both in readRows. Catalogue entries
        // skipped above are in neither.
        m_tables << t;
        m_handle->entries.push_back(entry);
    }
}

// Takes the given page first, then the header's if iconv knows it, then CP1250. A header value of
// 1252 gives "CP1252"; a value of 0, or one iconv does not know, gives CP1250, the Central
// European page that has ő and ű.
QByteArray JetReader::jet3CodePage(quint16 headerCodePage, const QByteArray &given)
{
    if (!given.isEmpty())
        return given;
    if (headerCodePage != 0) {
        const QByteArray named = "CP" + QByteArray::number(headerCodePage);
        const iconv_t probe = iconv_open("UTF-8", named.constData());
        if (probe != iconv_t(-1)) {
            iconv_close(probe);
            return named;
        }
    }
    return QByteArrayLiteral("CP1250");
}

int JetReader::jetVersion() const
{
    return IS_JET3(m_handle->mdb) ? 3 : 4;
}

const JetTable &JetReader::table(const QString &name) const
{
    for (const JetTable &t : m_tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    throw DbError(ErrorCode::NoSuchTable, QStringLiteral("The Jet database %1 has no table %2.").arg(m_path, name));
}

qint64 JetReader::readRows(const QString &name, const RowCallback &callback) const
{
    const JetTable &wanted = table(name);
    // table returns a reference into m_tables, so its distance from the first element is its
    // position: 2 for the third table. This would break if table returned a copy.
    const auto index = size_t(&wanted - m_tables.constData());
    MdbHandle *mdb = m_handle->mdb;
    TableDefGuard def{readDefinition(m_handle->entries[index], m_path, wanted.name)};
    MdbTableDef *t = def.def;
    const guint columns = t->num_cols;
    // The callback gets values by position in the columns listed at opening, so a second reading
    // with another number of columns cannot be matched to them.
    if (qsizetype(columns) != wanted.columns.size())
        damaged(QStringLiteral("The table %2 of the Jet database %1 reads differently each time: the file is damaged.")
                    .arg(m_path, wanted.name));

    // OLE values are read through the column's bound buffer.
    std::vector<std::unique_ptr<char[]>> buffers;
    for (guint c = 0; c < columns; ++c) {
        const auto *col = static_cast<const MdbColumn *>(g_ptr_array_index(t->columns, c));
        if (col->col_type != MDB_OLE)
            continue;
        buffers.push_back(std::make_unique<char[]>(kBindSize));
        // libmdb counts columns from 1 here. The buffers must live until the last row is read, and
        // only OLE columns get one, as each takes 4 MiB.
        if (mdb_bind_column(t, int(c) + 1, buffers.back().get(), nullptr) < 0)
            damaged(QStringLiteral("The table %2 of the Jet database %1 cannot be read: the file is damaged.")
                        .arg(m_path, wanted.name));
    }

    ValueReader reader{mdb, m_path, wanted.name};
    std::vector<MdbField> fields(columns);
    QVariantList row;
    mdb_rewind_table(t);
    qint64 count = 0;
    while (mdb_fetch_row(t)) {
        reader.rowNumber = count + 1;
        // libmdb's binding cannot tell an empty text from Null; the row's null mask can.
        int start = 0;
        size_t size = 0;
        // After a fetch cur_row is already one past the row delivered, so the row is cur_row - 1,
        // and 0 would mean there is none. mdb_crack_row then fills fields with each value's place,
        // size and null flag.
        if (t->cur_row == 0 || mdb_find_row(mdb, int(t->cur_row) - 1, &start, &size) != 0 ||
            mdb_crack_row(t, start & kRowOffsetMask, size, fields.data()) < 0)
            damaged(QStringLiteral("Row %3 of the table %2 in the Jet database %1 cannot be read: the file is damaged.")
                        .arg(m_path, wanted.name)
                        .arg(reader.rowNumber));
        // A new list for each row, so that a field which sets nothing stays Null and does not keep
        // the value of the row before.
        row = QVariantList(columns);
        for (guint i = 0; i < columns; ++i) {
            const MdbField &f = fields[i];
            if (f.colnum < 0 || guint(f.colnum) >= columns)
                continue;
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(t->columns, guint(f.colnum)));
            row[f.colnum] = reader.value(col, f);
        }
        ++count;
        callback(row);
    }
    // libmdb passes over rows it cannot read without a word; the stated count shows them.
    if (count != qint64(t->num_rows))
        damaged(
            QStringLiteral("The table %2 of the Jet database %1 holds %3 rows, but only %4 can be read: the file is "
                           "damaged.")
                .arg(m_path, wanted.name)
                .arg(t->num_rows)
                .arg(count));
    return count;
}

// The child reads the whole file and reports through a pipe: "." for progress and, on failure,
// 'E', the error number, a line break and the message. The parent checks for a stall, then a
// signal, then an error text, and last the exit status. It returns normally only when the child
// read everything and ended with 0.
void JetReader::readInChild(const QString &path, const Options &options)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw DbError(ErrorCode::General, QStringLiteral("The Jet database %1 cannot be checked: %2")
                                              .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    // Output still waiting in stdio buffers would be copied into the child by the fork and could
    // be written twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        // Saved at once, because the close calls may change errno.
        const int e = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        throw DbError(ErrorCode::General, QStringLiteral("The Jet database %1 cannot be checked: %2")
                                              .arg(path, QString::fromLocal8Bit(std::strerror(e))));
    }
    if (pid == 0) {
        // The child: read everything, say "." now and then, and on failure the error.
        ::close(fds[0]);
        // The child shares the program's standard streams, so whatever is printed while it reads
        // goes to /dev/null.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        QByteArray failure;
        // No exception may leave this block, or the child would run on as a second copy of the
        // program. For the same reason it ends with _exit, which also skips the exit handlers and
        // static destructors inherited from the parent.
        try {
            Options inChild = options;
            // Otherwise the child's own JetReader would fork another child, and so on without end.
            inChild.readInChildFirst = false;
            const JetReader reader(path, inChild);
            writeAll(fds[1], QByteArrayLiteral("."));
            for (const JetTable &t : reader.tables()) {
                qint64 n = 0;
                reader.readRows(t.name, [&](const QVariantList &) {
                    // True at rows 1024, 2048 and so on, so a long table keeps showing progress:
                    // 5000 rows give four dots here and one more after the table.
                    if ((++n & 1023) == 0)
                        writeAll(fds[1], QByteArrayLiteral("."));
                });
                writeAll(fds[1], QByteArrayLiteral("."));
            }
        } catch (const DbError &e) {
            failure = QByteArray::number(e.number()) + '\n' + e.text().toUtf8();
        } catch (const std::exception &e) {
            failure = QByteArray::number(int(ErrorCode::Damaged)) + '\n' +
                      QStringLiteral("The Jet database %1 cannot be read: %2")
                          .arg(path, QString::fromLocal8Bit(e.what()))
                          .toUtf8();
        } catch (...) {
            failure = QByteArray::number(int(ErrorCode::Damaged)) + '\n' +
                      QStringLiteral("The Jet database %1 cannot be read: the file is damaged.").arg(path).toUtf8();
        }
        if (!failure.isEmpty()) {
            writeAll(fds[1], 'E' + failure);
            ::_exit(1);
        }
        ::_exit(0);
    }

    ::close(fds[1]);
    // With the parent's copy of the write end closed, read returns 0 as soon as the child is gone,
    // however it ended. If it stayed open, the loop would always wait for the stall limit.
    QByteArray said;
    bool stalled = false;
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        // The limit applies to each wait, not to the whole reading, as any output from the child
        // starts it again. With 30 seconds, a reading of ten minutes passes as long as no gap
        // between dots reaches 30.
        const int r = ::poll(&p, 1, options.stallSeconds * 1000);
        if (r < 0 && errno == EINTR)
            continue;
        if (r == 0) {
            stalled = true;
            ::kill(pid, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        said.append(buffer, n);
    }
    ::close(fds[0]);
    int status = 0;
    // Collects the child so that no zombie is left. This also ends after a stall, because the
    // child has been sent SIGKILL.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Comes before the signal test, since a stalled child was killed here and would otherwise be
    // reported as broken off by a signal.
    if (stalled)
        damaged(QStringLiteral("Reading the Jet database %1 made no progress for %2 seconds and was given up: the file "
                               "is damaged.")
                    .arg(path)
                    .arg(options.stallSeconds));
    if (WIFSIGNALED(status))
        damaged(QStringLiteral("Reading the Jet database %1 broke off (signal %2): the file is damaged.")
                    .arg(path)
                    .arg(WTERMSIG(status)));
    // Progress is dots alone, so the first 'E' starts the error. From "..E7", a line break and
    // "Text" come the code 7 and the message "Text"; a number that does not parse gives 0 and is
    // reported as Damaged.
    const qsizetype at = said.indexOf('E');
    if (at >= 0) {
        const QByteArray failure = said.mid(at + 1);
        const qsizetype nl = failure.indexOf('\n');
        const int code = failure.left(nl).toInt();
        throw DbError(code ? ErrorCode(code) : ErrorCode::Damaged, QString::fromUtf8(failure.mid(nl + 1)));
    }
    // Catches a child that failed without its error text getting through, for instance because the
    // write to the pipe failed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        damaged(QStringLiteral("The Jet database %1 cannot be read: the file is damaged.").arg(path));
}

} // namespace db::jet

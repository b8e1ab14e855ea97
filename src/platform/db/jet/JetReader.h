#pragma once

#include "DbError.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

namespace db::jet {

// Column types as the Jet engine stores them (the codes libmdb reports).
enum class JetType : int {
    Bool = 0x01,
    Byte = 0x02,
    Integer = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Single = 0x06,
    Double = 0x07,
    DateTime = 0x08,
    Binary = 0x09,
    Text = 0x0a,
    Ole = 0x0b,
    Memo = 0x0c,
    ReplicationId = 0x0f,
    Numeric = 0x10,
    Complex = 0x12,
};

QString jetTypeName(JetType type);

struct JetColumn {
    QString name;
    JetType type = JetType::Text;
    int size = 0;            // Text: the most characters it holds; others: bytes as stored
    bool autoNumber = false; // a Long that the engine numbers itself
};

struct JetTable {
    QString name;
    QList<JetColumn> columns; // in stored order
    qint64 rowCount = 0;      // as the table's definition states it
};

// A Jet date: days since 1899-12-30, the fraction the time of day. Before that day the
// whole part counts backwards while the fraction still runs forward (-1.25 is
// 1899-12-29 06:00). Invalid for values outside the years 100 to 9999.
QDateTime jetDateToDateTime(double value);

// Reads a Jet 3 or Jet 4 database file through libmdb, read-only.
// Row values: QString for Text, Memo and replication ids; qlonglong for Byte, Integer and
// Long; double for Single, Double, Currency and Numeric; bool for Yes/No; QDateTime for
// Date/Time; QByteArray for Binary and OLE; a null QVariant for Null. A damaged file
// throws DbError (NotADatabase or Damaged) naming the file. Not for use from two threads.
class JetReader {
public:
    struct Options {
        // libmdb can loop for a very long time, or crash, on a damaged file. Unless this
        // is off, the whole file is first read in a child process, so that such a file
        // ends as an error instead of taking the program with it.
        bool readInChildFirst = true;
        int stallSeconds = 30;  // the child is given up when it makes no progress this long
        QByteArray jet3Charset; // code page of Jet 3 text, e.g. "CP1250"; empty: see jet3CodePage()
    };

    // The code page a Jet 3 file's text is read in: the one given, else the one the file's
    // header names, else the Windows code page of Hungarian offices (CP1250). A header
    // value that names no code page this system knows counts as none.
    static QByteArray jet3CodePage(quint16 headerCodePage, const QByteArray &given);

    explicit JetReader(const QString &path);
    JetReader(const QString &path, const Options &options);
    ~JetReader();
    JetReader(const JetReader &) = delete;
    JetReader &operator=(const JetReader &) = delete;

    const QString &path() const { return m_path; }
    int jetVersion() const; // 3 or 4; a later engine's file counts as 4
    // The code page the text was read in; empty for Jet 4, which keeps text as UTF-16.
    const QByteArray &jet3Charset() const { return m_jet3Charset; }

    // The user tables in the file's order; the engine's own tables are left out.
    const QList<JetTable> &tables() const { return m_tables; }
    const JetTable &table(const QString &name) const; // letter case ignored; throws NoSuchTable

    // Gives each row to the callback, values in column order; returns the rows given.
    // Throws Damaged when fewer rows can be read than the table states.
    using RowCallback = std::function<void(const QVariantList &row)>;
    qint64 readRows(const QString &table, const RowCallback &callback) const;

    // Reads every table of the file in a child process; throws what the reading threw,
    // or Damaged when the child crashed or stalled.
    static void readInChild(const QString &path, const Options &options);

private:
    struct Handle;
    void open(const Options &options);

    QString m_path;
    std::unique_ptr<Handle> m_handle;
    QList<JetTable> m_tables;
    QByteArray m_jet3Charset;
};

} // namespace db::jet

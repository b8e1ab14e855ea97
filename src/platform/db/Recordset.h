#pragma once

#include "DbError.h"
#include "Query.h"
#include "RowSnapshot.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QVariant>

namespace db {

class Database;

// Rows of a query or of a table, read in pages as they are reached. The record count
// is the number of rows reached so far; after moveLast() it is every row.
class Recordset {
public:
    Recordset() = default;

    bool isOpen() const { return m_db != nullptr; }
    void close();

    const QStringList &fieldNames() const { return m_fields; }
    int fieldIndex(const QString &name) const; // -1 when absent; letter case ignored

    bool bof() const;
    bool eof() const;
    int recordCount() const { return m_known; }
    int absolutePosition() const { return hasCurrent() ? m_pos : -1; }
    bool hasCurrent() const;

    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    bool moveTo(int position);

    QVariant value(const QString &field) const;
    QVariant value(int column) const;

    // Walks from the first row for a row whose field equals the value as the database
    // compares (letter case ignored for text). Without a match, noMatch() is true and the
    // current row stays where it was.
    bool findFirst(const QString &field, const QVariant &value);
    bool findNext(const QString &field, const QVariant &value);

    void requery();

    // Table recordsets only: order by a named index, then seek an exact match.
    void setIndex(const QString &indexName);
    bool seek(const QVariantList &key);
    bool noMatch() const { return m_noMatch; }

    // Writing goes to one table, a row found by its key column. A write that finds no row
    // (another workstation deleted it or changed its key) fails with NoCurrentRecord.
    void setUpdateTarget(const QString &table, const QString &keyColumn);
    void addNew();
    void edit();
    // As edit(), and update() then writes only while the stored row is still what the
    // window showed (see RowSnapshot).
    void edit(const RowSnapshot &shown);
    // The current row as the window shows it, for a later edit(shown); needs the update
    // target and its key column among the fields (or a table recordset).
    RowSnapshot currentSnapshot() const;
    void setValue(const QString &field, const QVariant &value);
    void update();
    void cancelUpdate();
    void deleteCurrent();
    bool editing() const { return m_editMode != EditMode::None; }

private:
    friend class Database;
    enum class EditMode { None, Add, Edit };

    Recordset(Database *db, Query q, QString table);
    void reset();
    bool ensureRow(int pos) const;
    const QVariantList &row(int pos) const;
    QString keyColumn() const;
    int countAll() const;
    Query baseQuery() const;
    Query pageQuery(int offset) const;
    QVariant currentKey() const;
    bool findFrom(int start, const QString &field, const QVariant &value);

    Database *m_db = nullptr;
    Query m_query;       // what the rows are read from
    QString m_table;     // the table of a table recordset, empty for a query
    QString m_target;    // where writes go
    QString m_keyColumn; // their row key; "rowid" for table recordsets
    QStringList m_fields;
    QStringList m_orderColumns;
    int m_pos = -1;
    mutable int m_known = 0;
    mutable bool m_complete = false;
    mutable QMap<int, QList<QVariantList>> m_pages;
    bool m_noMatch = false;
    bool m_deletedCurrent = false;
    EditMode m_editMode = EditMode::None;
    QMap<QString, QVariant> m_buffer;
    RowSnapshot m_shown;
};

} // namespace db

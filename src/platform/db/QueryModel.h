#pragma once

#include "DbError.h"
#include "Query.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QMap>
#include <QStringList>

namespace db {

class Database;

// A grid's rows of one query, read in pages as they are scrolled into view and let go
// when far away, so a list of any length shows its first screen at once. A list that
// cannot be counted in a few milliseconds learns its length as it is scrolled
// (canFetchMore/fetchMore). With a write target, edited cells are kept per row and
// written back by submitRow().
class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(Database *db, QObject *parent = nullptr);

    void setQuery(const Query &q); // throws DbError
    const Query &query() const { return m_query; }
    void refresh();                 // runs the query again

    const QStringList &fieldNames() const { return m_fields; }
    int fieldIndex(const QString &name) const; // exact letter case, -1 when absent

    void setWriteTarget(const QString &table, const QString &keyColumn);
    // The key column is read-only unless a window lets its key be changed too; the row
    // is then still found by the key it was read with.
    void setKeyEditable(bool editable) { m_keyEditable = editable; }
    bool hasPendingEdit(int row) const { return m_edits.contains(row); }
    bool submitRow(int row); // false on a database error: the edit stays, writeFailed is emitted
    bool submitAll();
    void revertRow(int row);

    // How long counting a list may hold up its first screen (20 ms). A count walks
    // every row: a join of half a million cases takes seconds.
    void setCountBudget(int ms) { m_countBudgetMs = ms; }
    // True while the rows counted so far may not be all of them.
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role = Qt::EditRole) override;

    // Rows held in memory now: for tests and benchmarks.
    int cachedRows() const;

signals:
    void writeFailed(const db::DbError &error);

private:
    const QVariantList *rowAt(int row) const;
    QList<QVariantList> readPage(int page) const; // throws DbError
    void keepPage(int page, const QList<QVariantList> &rows) const;
    bool countWithinBudget(const QString &sql);
    QVariant stored(int row, int column) const;

    Database *m_db;
    quint64 m_generation = 0; // of the connection the rows were read from
    Query m_query;
    QStringList m_fields;
    QHash<int, QString> m_headers;
    int m_rows = 0;
    bool m_complete = true;
    int m_countBudgetMs = 20;
    Query m_uncounted;
    mutable QMap<int, QList<QVariantList>> m_pages;
    mutable QList<int> m_recent; // pages, most recently used last
    QString m_target;
    QString m_keyColumn;
    bool m_keyEditable = false;
    QMap<int, QMap<int, QVariant>> m_edits; // row -> column -> value
};

} // namespace db

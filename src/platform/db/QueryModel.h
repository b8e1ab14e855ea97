#pragma once

#include "DbError.h"
#include "ListOrder.h"
#include "Query.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QMap>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace db {

class Database;
class ListCounter;

// A grid's rows of one query, read in pages as they are scrolled into view and let go
// when far away, so a list of any length shows its first screen at once. A page is read
// by key on the list's own order (ListOrder), so a far page costs what the first costs;
// a query whose order has no usable key is read by position. The list is counted on a
// thread of its own: until the count is in, it learns its length as it is scrolled
// (canFetchMore/fetchMore). With a write target, edited cells are kept per row and
// written back by submitRow().
class QueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryModel(Database *db, QObject *parent = nullptr);
    ~QueryModel() override;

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

    // How long counting a list may hold up its first screen; none unless set. A count
    // walks every row (a join of half a million cases takes seconds), so it is made
    // beside the window, on a connection of its own.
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

    // Rows held in memory now, and whether pages are read by key: for tests and benchmarks.
    int cachedRows() const;
    bool readsByKey() const { return m_order.has_value(); }

signals:
    void writeFailed(const db::DbError &error);
    // The row count is known: the list is counted, or scrolled to its end.
    void counted();

private:
    struct Page {
        QList<QVariantList> rows; // the query's columns, then the key values
        QVariantList after;       // the key the page was read after; empty for the first
    };

    struct Fingerprint {
        quint64 generation;
        qint64 changes, dataVersion, schemaVersion;
        bool operator==(const Fingerprint &) const = default;
    };
    struct Counted {
        Query query;
        Fingerprint at;
        int rows;
        QList<QVariantList> anchors;
    };

    std::optional<ListOrder> keyedOrder(const Query &q) const;
    Fingerprint fingerprint() const;
    void rememberCount();
    // The rows of a page; after: the key it was read after; more: a row follows the page.
    QList<QVariantList> readPage(int page, QVariantList *after = nullptr, bool *more = nullptr) const; // throws DbError
    void keepPage(int page, const Page &p) const;
    const QVariantList *rowAt(int row) const;
    void checkEnd(int page, int rowsRead) const;
    bool countWithinBudget(const QString &sql);
    void startCounting();
    void takeCount(quint64 run, int rows, int firstPage, const QList<QVariantList> &anchors, bool done);
    void endAt(quint64 run, int rows);
    void stopCounting();
    QVariant stored(int row, int column) const;

    Database *m_db;
    quint64 m_generation = 0; // of the connection the rows were read from
    Query m_query;
    QString m_sql; // as SQLite reads it
    std::optional<ListOrder> m_order;
    QStringList m_fields;
    QHash<int, QString> m_headers;
    int m_rows = 0;
    mutable bool m_complete = true; // m_rows is every row; a read past the count clears it
    int m_countBudgetMs = 0;
    quint64 m_run = 0; // which setQuery a late count or a queued change belongs to
    std::unique_ptr<ListCounter> m_counter;
    std::vector<std::unique_ptr<ListCounter>> m_stopping;
    Fingerprint m_startedAt{}; // when the query last ran
    bool m_ran = false;        // its rows are those of m_query
    std::optional<Counted> m_counted;
    mutable QMap<int, Page> m_pages;
    mutable QList<int> m_recent;             // pages, most recently used last
    mutable QList<QVariantList> m_anchors;   // per page the key of its last row; empty when not known
    QString m_target;
    QString m_keyColumn;
    bool m_keyEditable = false;
    QMap<int, QMap<int, QVariant>> m_edits; // row -> column -> value
};

} // namespace db

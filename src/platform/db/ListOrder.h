#pragma once

#include "Query.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

namespace db {

// A list query read from any row on in its own order (keyset reading). The terms of its
// ORDER BY, made total by the row keys of its tables, are selected beside its columns;
// the rows after a row are those whose terms come after that row's, found on the index
// that serves the order. A page then costs the same at any depth, where an OFFSET walks
// every row before it.
class ListOrder {
public:
    struct Term {
        QString expression;
        bool descending = false;
    };

    // Nothing when the order cannot be read so: grouping, DISTINCT, a compound, a
    // subquery or function in FROM, a join without an order, a LIMIT, an order by column
    // number, result alias or bound value, NULLS FIRST/LAST, numbered or named values,
    // comments. Such a list is read by position.
    static std::optional<ListOrder> of(const Query &q);

    // The tables of the FROM clause as named there. Their row keys make the order total,
    // so each must be a table with a rowid, not a view.
    const QStringList &tables() const { return m_tables; }
    const QList<Term> &terms() const { return m_terms; }
    int keyCount() const { return static_cast<int>(m_terms.size()); }

    // Runs one query and gives its rows.
    using Reader = std::function<QList<QVariantList>(const Query &)>;
    // Up to limit rows after the row whose key values are given, from the first row when
    // there are none. Each row holds the query's columns (none when keysOnly), then the
    // key values. Rows after a key lie in a few ranges, one past the other in the
    // order; each is one read, so a key with few equals costs a few index seeks.
    // Without a key, offset rows are passed over first.
    QList<QVariantList> read(const Reader &run, const QVariantList &after, int limit, bool keysOnly = false,
                             int offset = 0) const;

    // The same, for rows not to be kept: run() goes through a query's rows and gives how
    // many there were; the total is given back.
    using Walker = std::function<int(const Query &)>;
    int walk(const Walker &run, const QVariantList &after, int limit, bool keysOnly = false, int offset = 0) const;

    // The key values of a row read through read(): its last keyCount() values.
    QVariantList keyOf(const QVariantList &row) const { return row.mid(row.size() - keyCount()); }

private:
    enum class Bound { Greater, Less, NotNull, Null };
    Query segment(const QVariantList &after, int level, Bound bound, int limit, bool keysOnly, int offset = 0) const;

    QString m_columns;
    int m_columnValues = 0; // values bound in the columns
    QString m_from;
    QString m_where;
    QVariantList m_params;
    QList<Term> m_terms;
    QStringList m_tables;
};

} // namespace db

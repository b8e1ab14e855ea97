/*
 * Splits a SELECT into its parts and builds from them statements that go on after a given row.
 * ListOrder::of() works on the top-level tokens and gives nothing as soon as it meets a form whose
 * order cannot be turned into conditions. walk() cuts the rows after a key into ranges, has
 * segment() write one statement for each, and runs them in list order until the limit is reached;
 * read() is walk() with the rows collected. Values are bound by position, so the parameter list
 * must follow the order of the question marks in the text.
 */
#include "ListOrder.h"

#include "Database.h"
#include "SqlText.h"

namespace db {

namespace {

using sql::Token;

// Words that may follow a table in FROM without being its alias.
bool endsTableName(const QString &s, const Token &t)
{
    static const char *const words[] = {"ON",   "USING", "JOIN",  "NATURAL", "LEFT",    "RIGHT",
                                        "FULL", "INNER", "CROSS", "OUTER",   "INDEXED", "NOT"};
    for (const char *w : words)
        if (sql::isKeyword(s, t, QLatin1String(w)))
            return true;
    return false;
}

bool isPunct(const QString &s, const Token &t, QChar c)
{
    return t.kind == Token::Punct && s[t.start] == c;
}

// A name as SQLite reads it: quotes taken off, doubled quotes made single.
QString unquoted(QStringView name)
{
    // "a""b" in double quotes becomes a"b; a name in square brackets has no doubled form, so its
    // inside is kept as it is.
    if (name.size() >= 2 && sql::opensQuoted(name.front())) {
        const QChar close = name.front() == QLatin1Char('[') ? QLatin1Char(']') : name.front();
        QString inner = name.mid(1, name.size() - 2).toString();
        if (close != QLatin1Char(']'))
            inner.replace(QString(2, close), QString(close));
        return inner;
    }
    return name.toString();
}

// "?1", ":name", "@name", "$name": values bound by number or name, whose order would not
// follow the text when conditions are added.
bool hasNamedValues(const QString &s)
{
    const int n = static_cast<int>(s.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = s[i];
        if (sql::opensQuoted(c)) {
            i = sql::quotedEnd(s, i);
            // A quote that is never closed counts as a named value, which makes of() refuse the
            // query.
            if (i < 0)
                return true;
            continue;
        }
        if (i + 1 >= n)
            break;
        const QChar next = s[i + 1];
        if ((c == QLatin1Char('?') && next.isDigit()) ||
            ((c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('$')) && sql::isWordChar(next)))
            return true;
    }
    return false;
}

// How many values a piece of SQL binds ("?" outside quotes).
int placeholders(const QString &text)
{
    int n = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (sql::opensQuoted(text[i]))
            i = sql::quotedEnd(text, i);
        else if (text[i] == QLatin1Char('?'))
            ++n;
        if (i < 0)
            break;
    }
    return n;
}

// Result aliases of a select list ("expr AS name", "expr name").
QStringList aliases(const QString &s, const QList<Token> &list, int from, int to)
{
    // An item needs at least two tokens to have an alias, and a last name after a dot is a column:
    // "t.name" gives nothing, "upper(name) AS name" gives "name". A false hit, such as the END of
    // a CASE, only makes of() refuse more orders.
    QStringList out;
    int itemStart = from;
    for (int i = from; i <= to; ++i) {
        if (i < to && !isPunct(s, list[i], QLatin1Char(',')))
            continue;
        const int last = i - 1;
        if (last > itemStart) {
            const Token &t = list[last];
            const Token &before = list[last - 1];
            if ((t.kind == Token::Word || t.kind == Token::Quoted) && !isPunct(s, before, QLatin1Char('.')) &&
                (before.kind == Token::Word || before.kind == Token::Quoted || before.kind == Token::Group))
                out << unquoted(sql::text(s, t));
        }
        itemStart = i + 1;
    }
    return out;
}

// The names a piece of SQL uses, also inside parentheses; a name after a dot names a
// column of a table, never a result.
void namesIn(const QString &text, QStringList &out)
{
    // Function names and keywords are collected too: "lower(x)" gives both "lower" and "x". For
    // the caller's check a name too many costs only a refused order, while a missed one could give
    // wrong rows.
    const QList<Token> list = sql::tokens(text);
    for (int i = 0; i < list.size(); ++i) {
        const Token &t = list[i];
        if (t.kind == Token::Group)
            namesIn(text.mid(t.start + 1, t.end - t.start - 2), out);
        else if ((t.kind == Token::Word || t.kind == Token::Quoted) && (i == 0 || !isPunct(text, list[i - 1], QLatin1Char('.'))))
            out << unquoted(sql::text(text, t));
    }
}

} // namespace

std::optional<ListOrder> ListOrder::of(const Query &q)
{
    const QString s = Database::translate(q.sql);
    const QList<Token> list = sql::tokens(s);
    const int n = static_cast<int>(list.size());
    // The shortest query that can pass, "SELECT a FROM t", has four tokens.
    if (n < 4 || !sql::isKeyword(s, list[0], QLatin1String("SELECT")) || hasNamedValues(s))
        return std::nullopt;
    int from = -1, where = -1, order = -1;
    for (int i = 1; i < n; ++i) {
        const Token &t = list[i];
        if (t.kind == Token::Broken)
            return std::nullopt;
        if (t.kind != Token::Word)
            continue;
        // Parentheses come as one Group token, so a LIMIT or GROUP BY inside a subquery of the
        // select list or the condition is not seen here and does no harm.
        for (const char *w : {"DISTINCT", "GROUP", "HAVING", "WINDOW", "LIMIT", "UNION", "INTERSECT", "EXCEPT",
                              "VALUES", "OVER", "NULLS"})
            if (sql::isKeyword(s, t, QLatin1String(w)))
                return std::nullopt;
        if (from < 0 && sql::isKeyword(s, t, QLatin1String("FROM")))
            from = i;
        else if (from >= 0 && where < 0 && order < 0 && sql::isKeyword(s, t, QLatin1String("WHERE")))
            where = i;
        else if (from >= 0 && order < 0 && sql::isKeyword(s, t, QLatin1String("ORDER")) && i + 1 < n &&
                 sql::isKeyword(s, list[i + 1], QLatin1String("BY")))
            order = i;
    }
    // Refuses both a missing FROM (-1) and one with no columns before it (1).
    if (from < 2)
        return std::nullopt;

    ListOrder lo;
    lo.m_params = q.params;
    // The query's own text from token first up to, but not including, token end; an empty range
    // gives an empty text.
    auto span = [&](int first, int end) {
        return first >= end ? QString() : s.mid(list[first].start, list[end - 1].end - list[first].start);
    };
    const int fromEnd = where >= 0 ? where : (order >= 0 ? order : n);
    lo.m_columns = span(1, from);
    // Kept so that a read of keys only can drop the values that belong to the columns: for "SELECT
    // a, ? FROM t WHERE b = ?" with 5 and 7 this is 1, and such a read binds 7 alone.
    lo.m_columnValues = placeholders(lo.m_columns);
    lo.m_from = span(from, fromEnd);
    if (where >= 0)
        lo.m_where = span(where + 1, order >= 0 ? order : n);

    // The tables, and how each is named for its row key.
    QStringList keys;
    // Alternates between reading a table and skipping to the next comma or JOIN. "FROM main.Item
    // AS i JOIN Part p ON ..." gives the tables Item and Part and the keys i.rowid and p.rowid; an
    // alias replaces the table's name in the key because SQLite then knows the table only by the
    // alias.
    bool expectTable = true;
    for (int i = from + 1; i < fromEnd;) {
        const Token &t = list[i];
        if (expectTable) {
            // A subquery in FROM arrives as a Group and has no row key to use.
            if (t.kind != Token::Word && t.kind != Token::Quoted)
                return std::nullopt;
            QString name = sql::text(s, t).toString();
            QString table = unquoted(sql::text(s, t));
            ++i;
            if (i + 1 < fromEnd && isPunct(s, list[i], QLatin1Char('.'))) {
                const QString schema = table.toLower();
                if (schema != QLatin1String("main") && schema != QLatin1String("temp"))
                    return std::nullopt;
                name += QLatin1Char('.') + sql::text(s, list[i + 1]).toString();
                table = unquoted(sql::text(s, list[i + 1]));
                i += 2;
            }
            if (i < fromEnd && list[i].kind == Token::Group)
                return std::nullopt; // a table-valued function
            if (i + 1 < fromEnd && sql::isKeyword(s, list[i], QLatin1String("AS"))) {
                name = sql::text(s, list[i + 1]).toString();
                i += 2;
            } else if (i < fromEnd && (list[i].kind == Token::Quoted ||
                                       (list[i].kind == Token::Word && !endsTableName(s, list[i])))) {
                name = sql::text(s, list[i]).toString();
                ++i;
            }
            lo.m_tables << table;
            keys << name + QStringLiteral(".rowid");
            expectTable = false;
            continue;
        }
        // Commas inside a function call of an ON condition are hidden in its Group, so a comma
        // seen here separates tables.
        if (isPunct(s, t, QLatin1Char(',')) || sql::isKeyword(s, t, QLatin1String("JOIN")))
            expectTable = true;
        ++i;
    }
    if (lo.m_tables.isEmpty() || expectTable)
        return std::nullopt;

    if (order < 0) {
        // Without an order a table is read as it is stored; a join has no order to keep.
        if (lo.m_tables.size() != 1)
            return std::nullopt;
    } else {
        const QStringList resultNames = aliases(s, list, 1, from);
        int termStart = order + 2;
        // Runs one step past the last token so that the final term, which no comma closes, is
        // handled as well.
        for (int i = termStart; i <= n; ++i) {
            if (i < n && !isPunct(s, list[i], QLatin1Char(',')))
                continue;
            int end = i;
            bool descending = false;
            if (end > termStart && (sql::isKeyword(s, list[end - 1], QLatin1String("DESC")) ||
                                    sql::isKeyword(s, list[end - 1], QLatin1String("ASC")))) {
                descending = sql::isKeyword(s, list[end - 1], QLatin1String("DESC"));
                --end;
            }
            // Nothing between two commas, or nothing after ORDER BY.
            if (end <= termStart)
                return std::nullopt;
            const QString term = span(termStart, end);
            // Selected beside the columns, a term's bound value would come before the
            // condition's in the statement.
            if (placeholders(term) > 0)
                return std::nullopt;
            if (end == termStart + 1) {
                bool number = false;
                unquoted(sql::text(s, list[termStart])).toLongLong(&number);
                if (number)
                    return std::nullopt; // a column number
            }
            // The order reads a result's name as that result, a condition as the table's
            // column of that name.
            QStringList used;
            // With "SELECT upper(name) AS name ... ORDER BY name" the rows would be sorted by the
            // upper-case text but compared by the stored one, so rows could be skipped or
            // repeated.
            namesIn(term, used);
            for (const QString &name : used)
                if (resultNames.contains(name, Qt::CaseInsensitive))
                    return std::nullopt;
            lo.m_terms << Term{term, descending};
            termStart = i + 1;
        }
    }
    // The row keys come last and ascending, to decide between rows equal in all the terms before.
    // "SELECT name FROM Item ORDER BY name DESC" ends with the terms name descending, then
    // Item.rowid; without an ORDER BY the row key is the whole order.
    for (const QString &k : keys)
        lo.m_terms << Term{k, false};
    return lo;
}

// Writes the statement for one range: rows equal to the key in the terms before level and past it,
// as bound says, in the term at level. A negative level sets no range and reads from the start.
// Values are appended in the order of their marks: the query's own, the key's, the limit, the
// offset.
Query ListOrder::segment(const QVariantList &after, int level, Bound bound, int limit, bool keysOnly, int offset) const
{
    QStringList select;
    if (!keysOnly)
        select << m_columns;
    // The key terms follow the columns, because keyOf() takes them from the end of the row.
    for (int i = 0; i < m_terms.size(); ++i)
        select << QStringLiteral("%1 AS kv__key%2").arg(m_terms[i].expression).arg(i);
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QLatin1Char(' ') + m_from;
    // Without the columns, their bound values go too.
    QVariantList params = keysOnly ? m_params.mid(m_columnValues) : m_params;
    // The parentheses keep an OR in the query's own condition from taking in the conditions joined
    // to it by AND.
    QStringList conditions;
    if (!m_where.isEmpty())
        conditions << QLatin1Char('(') + m_where + QLatin1Char(')');
    const int first = level < 0 ? 0 : level;
    if (level >= 0) {
        // Equal to the row in every term before this one ...
        for (int i = 0; i < level; ++i) {
            // "= ?" with a bound Null is never true, so equality with a Null needs its own test.
            if (after[i].isNull()) {
                conditions << QLatin1Char('(') + m_terms[i].expression + QStringLiteral(") IS NULL");
            } else {
                conditions << QLatin1Char('(') + m_terms[i].expression + QStringLiteral(") = ?");
                params << after[i];
            }
        }
        // ... and past it in this one.
        const QString e = QLatin1Char('(') + m_terms[level].expression + QLatin1Char(')');
        switch (bound) {
        case Bound::Greater:
            conditions << e + QStringLiteral(" > ?");
            params << after[level];
            break;
        case Bound::Less:
            conditions << e + QStringLiteral(" < ?");
            params << after[level];
            break;
        case Bound::NotNull:
            conditions << e + QStringLiteral(" IS NOT NULL");
            break;
        case Bound::Null:
            conditions << e + QStringLiteral(" IS NULL");
            break;
        }
    }
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    // The terms held equal are left out of the order: the index that serves the order
    // then serves the range too, without a sort.
    QStringList order;
    // At level 1 of the terms name, Item.rowid the name is the same in all rows read, so ordering
    // by Item.rowid alone gives the same sequence.
    for (int i = first; i < m_terms.size(); ++i)
        order << m_terms[i].expression + (m_terms[i].descending ? QStringLiteral(" DESC") : QString());
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT ?");
    params << limit;
    if (offset > 0) {
        sql += QStringLiteral(" OFFSET ?");
        params << offset;
    }
    return Query(sql, params);
}

int ListOrder::walk(const Walker &run, const QVariantList &after, int limit, bool keysOnly, int offset) const
{
    // A key of the wrong length, the empty one included, means a start from the first row; only
    // this path uses offset.
    if (after.size() != m_terms.size())
        return run(segment(after, -1, Bound::Greater, limit, keysOnly, offset));
    // Nulls come first in an ascending order and last in a descending one.
    int rows = 0;
    // The last term goes first, as rows sharing the most terms with the key stand nearest to it.
    // With the terms name descending, Item.rowid, the key ("B", 7) and limit 10, the first read
    // takes name = "B" with a rowid above 7. If it gives 3 rows, the next takes names below "B"
    // with limit 7, then rows whose name is Null fill what is left.
    for (int level = keyCount() - 1; level >= 0 && rows < limit; --level) {
        QList<Bound> bounds;
        // A Null key in an ascending term is followed by all values that are not Null. In a
        // descending term nothing comes after it, so that level has no read. Less leaves Nulls
        // out, hence the second read with Bound::Null.
        const bool null = after[level].isNull();
        if (!m_terms[level].descending)
            bounds << (null ? Bound::NotNull : Bound::Greater);
        else if (!null)
            bounds << Bound::Less << Bound::Null;
        for (Bound b : bounds) {
            if (rows >= limit)
                break;
            // The count that run() returns sets the limit of the next range, so it must be the
            // exact number of rows read.
            rows += run(segment(after, level, b, limit - rows, keysOnly));
        }
    }
    return rows;
}

QList<QVariantList> ListOrder::read(const Reader &run, const QVariantList &after, int limit, bool keysOnly,
                                    int offset) const
{
    QList<QVariantList> rows;
    // The ranges arrive in list order, so appending them keeps the rows sorted.
    walk(
        [&](const Query &q) {
            const QList<QVariantList> got = run(q);
            rows += got;
            return static_cast<int>(got.size());
        },
        after, limit, keysOnly, offset);
    return rows;
}

} // namespace db

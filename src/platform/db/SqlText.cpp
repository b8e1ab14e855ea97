/*
 * Scans SQL text by position without building a syntax tree. Quoted stretches are jumped over with
 * quotedEnd() throughout, so a keyword or parenthesis inside a literal does not count.
 * findKeyword() looks for one word at the top level, while tokens() cuts the whole text into
 * pieces and uses groupEnd() to keep each parenthesized part in one piece.
 */
#include "SqlText.h"

namespace db::sql {

bool isWordChar(QChar c)
{
    // Letters of any alphabet count, so an accented name stays one word.
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

bool opensQuoted(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`');
}

int quotedEnd(const QString &sql, int i)
{
    const QChar open = sql[i];
    const QChar close = open == QLatin1Char('[') ? QLatin1Char(']') : open;
    const int n = static_cast<int>(sql.size());
    int e = sql.indexOf(close, i + 1);
    // A doubled quote is skipped as a pair: in 'it''s' the quote at 3 is followed by another at 4,
    // so the search goes on from 5 and gives 6. A bracketed name has no such escape and ends at
    // the first ].
    while (e >= 0 && close != QLatin1Char(']') && e + 1 < n && sql[e + 1] == close)
        e = sql.indexOf(close, e + 2);
    return e;
}

int findKeyword(const QString &sql, QLatin1String word, int from)
{
    const int n = static_cast<int>(sql.size());
    // Depth is counted from the starting position, so that position must lie outside quotes and
    // parentheses.
    int depth = 0;
    for (int i = from; i < n; ++i) {
        const QChar c = sql[i];
        if (opensQuoted(c)) {
            const int e = quotedEnd(sql, i);
            if (e < 0)
                return -1;
            i = e;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && (i == 0 || !isWordChar(sql[i - 1])) &&
                   QStringView(sql).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0 &&
                   (i + word.size() >= n || !isWordChar(sql[i + word.size()]))) {
            // Both neighbours were checked, so ORDER is not found within REORDER or ORDERS. In
            // "SELECT (a FROM b) FROM t" the FROM at 10 is at depth 1 and the one at 18 is
            // returned.
            return i;
        }
    }
    return -1;
}

namespace {

bool startsComment(const QString &sql, int i)
{
    // A lone - or / at the very end has no second character to read.
    if (i + 1 >= sql.size())
        return false;
    return (sql[i] == QLatin1Char('-') && sql[i + 1] == QLatin1Char('-')) ||
           (sql[i] == QLatin1Char('/') && sql[i + 1] == QLatin1Char('*'));
}

// The position of the parenthesis that closes the one at i; -1 when there is none.
int groupEnd(const QString &sql, int i)
{
    const int n = static_cast<int>(sql.size());
    int depth = 0;
    for (int k = i; k < n; ++k) {
        const QChar c = sql[k];
        if (opensQuoted(c)) {
            k = quotedEnd(sql, k);
            if (k < 0)
                return -1;
        } else if (startsComment(sql, k)) {
            // A parenthesis within a comment would upset the count, so the group is given up.
            return -1;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')') && --depth == 0) {
            // In "(a(b)c)" the parenthesis at 4 brings the depth down to 1 and the one at 6 to 0,
            // so 6 is returned.
            return k;
        }
    }
    return -1;
}

} // namespace

QList<Token> tokens(const QString &sql)
{
    QList<Token> out;
    const int n = static_cast<int>(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        int end = i + 1;
        Token::Kind kind = Token::Punct;
        // Groups take in their own closing parenthesis, so one met here has no partner. A Broken
        // piece runs to the end of the text and is thus the last one.
        if (startsComment(sql, i) || c == QLatin1Char(')')) {
            kind = Token::Broken;
            end = n;
        } else if (opensQuoted(c)) {
            const int e = quotedEnd(sql, i);
            kind = e < 0 ? Token::Broken : Token::Quoted;
            end = e < 0 ? n : e + 1;
        } else if (c == QLatin1Char('(')) {
            const int e = groupEnd(sql, i);
            kind = e < 0 ? Token::Broken : Token::Group;
            end = e < 0 ? n : e + 1;
        } else if (isWordChar(c)) {
            kind = Token::Word;
            while (end < n && isWordChar(sql[end]))
                ++end;
        }
        // end is past i in every branch, so the loop moves on. "a = (b, c)" gives Word, Punct,
        // Group, while >= gives two Punct pieces.
        out.append(Token{kind, i, end});
        i = end;
    }
    return out;
}

bool isKeyword(const QString &sql, const Token &t, QLatin1String word)
{
    // A quoted "order" has kind Quoted and so does not pass for the keyword.
    return t.kind == Token::Word && text(sql, t).compare(word, Qt::CaseInsensitive) == 0;
}

} // namespace db::sql

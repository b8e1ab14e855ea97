#pragma once

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringView>

// Reading SQL text as SQLite reads it: literals and quoted names, parentheses, keywords.
namespace db::sql {

bool isWordChar(QChar c);
bool opensQuoted(QChar c);
// The position of the character that closes the literal or quoted name opening at i
// (a doubled quote inside stays inside); -1 when it is never closed.
int quotedEnd(const QString &sql, int i);
// Where a keyword stands outside quotes, brackets and parentheses; -1 when it does not.
int findKeyword(const QString &sql, QLatin1String word, int from);

// One piece of a statement at its own level: a word, a literal or quoted name, a
// parenthesized group as a whole, or one character of punctuation.
struct Token {
    enum Kind { Word, Quoted, Group, Punct, Broken };
    Kind kind;
    int start;
    int end; // one past the last character
};

// The statement's pieces at its top level. A comment or an unclosed quote or group
// gives a Broken piece: such text is not taken apart further.
QList<Token> tokens(const QString &sql);

inline QStringView text(const QString &sql, const Token &t)
{
    return QStringView(sql).mid(t.start, t.end - t.start);
}
bool isKeyword(const QString &sql, const Token &t, QLatin1String word);

} // namespace db::sql

#pragma once

#include <QString>
#include <QVariant>

namespace db {

// The database's text order outside SQL: Hungarian, letter case ignored, accents kept.
int compareText(const QString &a, const QString &b);
inline bool textEqual(const QString &a, const QString &b) { return compareText(a, b) == 0; }
// Equality of two field values as the database compares them: text by the rule above,
// numbers by value; Null equals nothing.
bool valuesEqual(const QVariant &a, const QVariant &b);

} // namespace db

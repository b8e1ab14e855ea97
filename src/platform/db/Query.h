#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace db {

// SQL text with its bound values. A list query travels between windows as this,
// never as SQL with values pasted in.
struct Query {
    QString sql;
    QVariantList params;

    Query() = default;
    Query(QString s, QVariantList p = {}) : sql(std::move(s)), params(std::move(p)) {}
    Query(const char *s) : sql(QString::fromUtf8(s)) {}

    bool operator==(const Query &) const = default;
};

} // namespace db

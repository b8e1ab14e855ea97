#pragma once

#include "Schema.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace core {

struct TableDef {
    QString name;
    QList<db::ColumnDef> columns;
    QList<db::IndexDef> indexes;
};

// The tables of a database in the current form, in the order they are made.
const QList<TableDef> &officeTables();

// The key indexes by table name (lower case), for a database brought over from elsewhere.
QMap<QString, QList<db::IndexDef>> officeKeys();

// Indexes that serve the search hub's list orders, as statements that make them when
// missing: a new office gets them with its tables, an older database at its open.
QStringList listOrderIndexes();

} // namespace core

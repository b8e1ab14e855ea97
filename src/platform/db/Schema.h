#pragma once

#include <QString>
#include <QStringList>

namespace db {

enum class ColumnKind { Text, Memo, YesNo, Long, AutoNumber, Double, Date, Other };

struct ColumnDef {
    QString name;
    ColumnKind kind = ColumnKind::Text;
    int size = 0; // Text only: the most characters it holds

    static ColumnDef text(const QString &n, int size) { return {n, ColumnKind::Text, size}; }
    static ColumnDef memo(const QString &n) { return {n, ColumnKind::Memo, 0}; }
    static ColumnDef yesNo(const QString &n) { return {n, ColumnKind::YesNo, 0}; }
    static ColumnDef whole(const QString &n) { return {n, ColumnKind::Long, 0}; }
    static ColumnDef autoNumber(const QString &n) { return {n, ColumnKind::AutoNumber, 0}; }
    static ColumnDef real(const QString &n) { return {n, ColumnKind::Double, 0}; }
    static ColumnDef date(const QString &n) { return {n, ColumnKind::Date, 0}; }
};

struct IndexDef {
    QString name;       // as the program names it: "primarykey", "uzenind"
    QStringList columns;
    bool unique = true;
};

// The declared SQLite type and constraints of a column; the kind is read back from it.
QString columnDeclaration(const ColumnDef &c);
ColumnDef parseColumn(const QString &name, const QString &declaredType, bool primaryKey);

// The SQLite name of a table's index: index names belong to a table in our model,
// but are global in an SQLite file.
QString sqliteIndexName(const QString &table, const QString &index);

QString quoteIdentifier(const QString &name);

} // namespace db

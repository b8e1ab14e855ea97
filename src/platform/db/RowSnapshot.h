#pragma once

#include "DbError.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {

class Database;

// A stored row as a window showed it. Several workstations share one office: a save over
// the row goes through only while the row still holds exactly what was shown, so that
// nobody's change is overwritten unseen.
class RowSnapshot {
public:
    RowSnapshot() = default;
    // Every column of the row whose key column holds the key; empty when no row does.
    // "rowid" names the row's own number for a table without a key.
    static RowSnapshot read(const Database &db, const QString &table, const QString &keyColumn, const QVariant &key);
    // A row as a query read it; only the columns of the table take part in the check.
    static RowSnapshot fromValues(QString table, QString keyColumn, QVariant key, QStringList columns,
                                  QVariantList values);

    bool isEmpty() const { return m_table.isEmpty(); }
    const QString &table() const { return m_table; }
    const QString &keyColumn() const { return m_keyColumn; }
    const QVariant &key() const { return m_key; }
    const QStringList &columns() const { return m_columns; }
    QVariant value(const QString &column) const; // letter case ignored; Null when absent

private:
    QString m_table;
    QString m_keyColumn;
    QVariant m_key;
    QStringList m_columns;
    QVariantList m_values;
};

// Writes the values into the row in one statement, only while every column still holds
// what the snapshot shows (letter case included); gives the row as now stored. Throws
// ChangedElsewhere when another workstation changed the row, NoCurrentRecord when it is
// gone or its key changed.
RowSnapshot updateRow(Database &db, const RowSnapshot &shown, const QMap<QString, QVariant> &values);
// The same guard for a delete.
void deleteRow(Database &db, const RowSnapshot &shown);

} // namespace db

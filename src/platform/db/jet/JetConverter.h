#pragma once

#include "Database.h"
#include "JetReader.h"
#include "Schema.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace db::jet {

// Table name (letter case ignored) → the keys to make on it.
using KeyMap = QMap<QString, QList<IndexDef>>;
// Rows copied so far and rows in all; a callback that throws stops the conversion.
using Progress = std::function<void(qint64 copied, qint64 total)>;

struct SkippedColumn {
    QString table;
    QString column;
    JetType type;
};

struct ConversionReport {
    int jetVersion = 0;
    QByteArray codePage; // what Jet 3 text was read in; empty for Jet 4
    QStringList tables;  // made, in the Jet file's order
    qint64 rows = 0;
    QList<SkippedColumn> skippedColumns; // types that have no counterpart here
    QStringList keysNotMade;             // "table.index" for tables the file does not hold
};

// Brings a Jet database over into a new SQLite database of ours. Never changes the Jet file.
class JetConverter {
public:
    // The column that holds a Jet column's values here; none for types that cannot be carried.
    static std::optional<ColumnDef> columnFor(const JetColumn &column);
    // The value as it is written here: dates become text "yyyy.mm.dd" (and the time when they have one).
    static QVariant valueFor(const QVariant &jetValue);

    // Writes every user table of the Jet file, its rows and then the keys into a new
    // database at newPath (and its workgroup file at account.workgroupPath); neither may
    // exist yet. Checks the result; on any failure both new files are removed. A Jet file
    // that lacks any of the required tables (letter case ignored) is refused with
    // ForeignTables before anything is made.
    static ConversionReport convert(const QString &jetPath, const QString &newPath, const Account &account,
                                    const KeyMap &keys, const Progress &progress = {},
                                    const JetReader::Options &options = {}, const QStringList &requiredTables = {});

    // Converts the Jet file jetFileName of the data folder and puts the new database in
    // its place, keeping the old files as "<name>.jet" beside it; account.workgroupPath is
    // where the new workgroup file goes (the old one there is kept as "<name>.jet" too).
    // A run that was interrupted at any point can simply be run again.
    static ConversionReport convertInPlace(const QString &dataFolder, const QString &jetFileName,
                                           const Account &account, const KeyMap &keys, const Progress &progress = {},
                                           const JetReader::Options &options = {},
                                           const QStringList &requiredTables = {});
};

} // namespace db::jet

/*
 * Translates column definitions to SQLite declarations and back, and builds the names used in SQL.
 * The declared type word carries the kind, so columnDeclaration() and parseColumn() must change
 * together: a type written by one but unknown to the other comes back as Other.
 */
#include "Schema.h"

#include <QRegularExpression>

namespace db {

QString quoteIdentifier(const QString &name)
{
    // A quote inside the name is doubled so that it cannot end the name early: a"b becomes "a""b".
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString sqliteIndexName(const QString &table, const QString &index)
{
    // Lower case makes every spelling give one name: table Uzen with index UzenInd gives
    // uzen_uzenind.
    return table.toLower() + QLatin1Char('_') + index.toLower();
}

// The size check is named "<column> max <n>" so that a refusal can say which column
// and how many characters it takes.
QString columnDeclaration(const ColumnDef &c)
{
    const QString q = quoteIdentifier(c.name);
    switch (c.kind) {
    case ColumnKind::Text: {
        // A missing size becomes 255, the same size parseColumn() gives a bare TEXT.
        const int n = c.size > 0 ? c.size : 255;
        // SQLite does not enforce the number in TEXT(30), hence the CHECK; a Null passes it. HU is
        // not built into SQLite, so the connection must have it registered.
        return QStringLiteral("%1 TEXT(%2) COLLATE HU CONSTRAINT %3 CHECK (length(%1) <= %2)")
            .arg(q)
            .arg(n)
            .arg(quoteIdentifier(QStringLiteral("%1 max %2").arg(c.name).arg(n)));
    }
    case ColumnKind::Memo:
        return q + QStringLiteral(" LONGTEXT COLLATE HU");
    case ColumnKind::YesNo:
        return q + QStringLiteral(" BOOLEAN");
    case ColumnKind::Long:
        return q + QStringLiteral(" INTEGER");
    case ColumnKind::AutoNumber:
        // SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY, so the type word cannot
        // differ from that of Long.
        return q + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    case ColumnKind::Double:
        return q + QStringLiteral(" DOUBLE");
    case ColumnKind::Date:
        return q + QStringLiteral(" DATETIME");
    case ColumnKind::Other:
        break;
    }
    return q;
}

ColumnDef parseColumn(const QString &name, const QString &declaredType, bool primaryKey)
{
    // Anchored at the start only, so VARCHAR(50), CHAR(50) and TEXT(50) all give size 50 and text
    // after the parenthesis is ignored.
    static const QRegularExpression textN(QStringLiteral("^\\s*(?:VAR)?(?:CHAR|TEXT)\\s*\\(\\s*(\\d+)\\s*\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QString t = declaredType.trimmed().toUpper();
    ColumnDef c{name, ColumnKind::Other, 0};
    if (auto m = textN.match(t); m.hasMatch()) {
        c.kind = ColumnKind::Text;
        c.size = m.captured(1).toInt();
    } else if (t == QLatin1String("LONGTEXT") || t == QLatin1String("MEMO")) {
        c.kind = ColumnKind::Memo;
    } else if (t == QLatin1String("TEXT")) {
        c.kind = ColumnKind::Text;
        c.size = 255;
    } else if (t == QLatin1String("BOOLEAN")) {
        c.kind = ColumnKind::YesNo;
    } else if (t.startsWith(QLatin1String("INT"))) {
        // Both whole-number kinds are declared INTEGER; only the primary key flag tells them
        // apart.
        c.kind = primaryKey ? ColumnKind::AutoNumber : ColumnKind::Long;
    } else if (t == QLatin1String("DOUBLE") || t == QLatin1String("REAL")) {
        c.kind = ColumnKind::Double;
    } else if (t == QLatin1String("DATETIME")) {
        c.kind = ColumnKind::Date;
    }
    return c;
}

} // namespace db

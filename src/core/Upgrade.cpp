#include "Upgrade.h"

#include "Database.h"

#include <functional>

namespace core {

namespace {

// Runs one statement of the upgrade; its failure is not reported.
void attempt(const std::function<void()> &statement)
{
    try {
        statement();
    } catch (const db::DbError &) {
    }
}

// False only when the table exists and none of its columns has exactly this name.
// A missing table (or one that cannot be read) makes its step do nothing.
bool lacksColumn(db::Database &d, const QString &table, const QString &column, bool &tableExists)
{
    tableExists = false;
    try {
        if (!d.hasTable(table))
            return false;
        tableExists = true;
        for (const db::ColumnDef &c : d.columns(table))
            if (c.name == column)
                return false;
        return true;
    } catch (const db::DbError &) {
        tableExists = false;
        return false;
    }
}

bool lacksColumn(db::Database &d, const QString &table, const QString &column)
{
    bool exists = false;
    return lacksColumn(d, table, column, exists);
}

void addColumn(db::Database &d, const QString &table, const db::ColumnDef &c)
{
    attempt([&] { d.addColumn(table, c); });
}

void execute(db::Database &d, const QString &sql)
{
    attempt([&] { d.execute(db::Query(sql)); });
}

// Sets each column's default caption when no row of the query holds more than one
// character in it.
void defaultCaptions(db::Database &d, db::Recordset &rs, const QString &query,
                     const QList<std::pair<QString, QString>> &columnStatements)
{
    QList<bool> flags(columnStatements.size(), false);
    try {
        rs = d.openRecordset(db::Query(query));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            for (int i = 0; i < columnStatements.size(); ++i) {
                const int f = rs.fieldIndex(columnStatements[i].first);
                if (f < 0)
                    continue;
                const QVariant v = rs.value(f);
                if (!v.isNull() && v.toString().size() > 1)
                    flags[i] = true;
            }
        }
    } catch (const db::DbError &) {
    }
    for (int i = 0; i < columnStatements.size(); ++i)
        if (!flags[i])
            execute(d, columnStatements[i].second);
}

QString captionUpdate(const QString &column, const QString &text, const QString &row)
{
    return QStringLiteral("UPDATE felirat SET felirat.[%1] = '%2' WHERE (((felirat.felirkod)='%3'));")
        .arg(column, text, row);
}

void convertDates(db::Database &d)
{
    addColumn(d, QStringLiteral("ugyek"), db::ColumnDef::text(QStringLiteral("kezdete"), 15));
    bool copied = false;
    attempt([&] {
        d.execute(db::Query(QStringLiteral("UPDATE ugyek SET ugyek.kezdete = [kezdet];")));
        copied = true;
    });
    if (!copied) {
        // Dropping kezdet now would lose the start dates: take kezdete away again so
        // that the conversion is tried anew at the next open.
        attempt([&] { d.dropColumn(QStringLiteral("ugyek"), QStringLiteral("kezdete")); });
        return;
    }
    attempt([&] { d.dropColumn(QStringLiteral("ugyek"), QStringLiteral("kezdet")); });
    addColumn(d, QStringLiteral("ugyek"), db::ColumnDef::text(QStringLiteral("kezdet"), 15));
    execute(d, QStringLiteral("UPDATE ugyek SET ugyek.kezdet = [kezdete];"));
    attempt([&] { d.dropColumn(QStringLiteral("ugyek"), QStringLiteral("zaras")); });
    addColumn(d, QStringLiteral("ugyek"), db::ColumnDef::text(QStringLiteral("zaras"), 15));
}

} // namespace

void adatbazisfrissit(db::Database &d, db::Recordset &kozosrst)
{
    // 1. Free notes of a case.
    if (lacksColumn(d, QStringLiteral("ugyek"), QStringLiteral("feljegyzes")))
        addColumn(d, QStringLiteral("ugyek"), db::ColumnDef::memo(QStringLiteral("feljegyzes")));

    // 2. Dates of a case become text; kezdete marks the conversion as done.
    if (lacksColumn(d, QStringLiteral("ugyek"), QStringLiteral("kezdete")))
        convertDates(d);

    // 3. Default lawyer of a user.
    if (lacksColumn(d, QStringLiteral("felhasznalo"), QStringLiteral("alapugyv")))
        addColumn(d, QStringLiteral("felhasznalo"), db::ColumnDef::text(QStringLiteral("alapugyv"), 50));

    // 4. Sub-numbers of cases.
    bool hasSubNumbers = false;
    attempt([&] { hasSubNumbers = d.hasTable(QStringLiteral("alszamok")); });
    if (!hasSubNumbers)
        execute(d, QStringLiteral("SELECT 1 AS xx INTO alszamok FROM parameterek;"));
    if (lacksColumn(d, QStringLiteral("alszamok"), QStringLiteral("fougyszam"))) {
        addColumn(d, QStringLiteral("alszamok"), db::ColumnDef::text(QStringLiteral("fougyszam"), 10));
        addColumn(d, QStringLiteral("alszamok"), db::ColumnDef::text(QStringLiteral("alugyszam"), 15));
        addColumn(d, QStringLiteral("alszamok"), db::ColumnDef::text(QStringLiteral("aldatum"), 15));
        addColumn(d, QStringLiteral("alszamok"), db::ColumnDef::text(QStringLiteral("almegjegyz"), 250));
    }

    // 5. Caption columns 31 to 39 of each language.
    if (lacksColumn(d, QStringLiteral("felirat"), QStringLiteral("1sz31"))) {
        for (int lang = 1; lang <= 3; ++lang)
            for (int n = 31; n <= 39; ++n)
                addColumn(d, QStringLiteral("felirat"),
                          db::ColumnDef::text(QStringLiteral("%1sz%2").arg(lang).arg(n), 20));
    }

    // 6. The message for a refused date.
    bool present = false;
    bool scanned = false;
    try {
        kozosrst = d.openRecordset(db::Query(QStringLiteral("SELECT * FROM uzenetek")));
        const int f = kozosrst.fieldIndex(QStringLiteral("uzenkod"));
        for (kozosrst.moveFirst(); !kozosrst.eof(); kozosrst.moveNext())
            if (f >= 0 && kozosrst.value(f).toString() == QLatin1String("hibasadat"))
                present = true;
        scanned = true;
    } catch (const db::DbError &) {
    }
    if (scanned && !present)
        execute(d, QStringLiteral("INSERT INTO Uzenetek ( uzenkod, uzen1, uzen2, uzen3 ) SELECT 'hibasadat' AS a1, "
                                  "'Hibás adat / adatformátum!' AS a2, 'Falsche Dateiformat' AS a3, "
                                  "'Bad Dataformat' AS a4 FROM parameterek;"));

    // 7. Default captions of the case window.
    const QString ugyek = QStringLiteral("ugyek");
    defaultCaptions(d, kozosrst, QStringLiteral("SELECT * FROM felirat where felirkod='Ugyek'"),
                    {{QStringLiteral("1sz27"), captionUpdate(QStringLiteral("1sz27"), QStringLiteral("Megbízás vége:"), ugyek)},
                     {QStringLiteral("1sz28"), captionUpdate(QStringLiteral("1sz28"), QStringLiteral("Feljegyzés"), ugyek)},
                     {QStringLiteral("1sz29"), captionUpdate(QStringLiteral("1sz29"), QStringLiteral("Alszámok"), ugyek)},
                     {QStringLiteral("1sz30"), captionUpdate(QStringLiteral("1sz30"), QStringLiteral("Alszám"), ugyek)},
                     {QStringLiteral("1sz31"), captionUpdate(QStringLiteral("1sz31"), QStringLiteral("Dátum"), ugyek)},
                     {QStringLiteral("1sz32"), captionUpdate(QStringLiteral("1sz32"), QStringLiteral("Megjegyzés"), ugyek)}});

    // 8. Default captions of the users window.
    const QString users = QStringLiteral("users");
    defaultCaptions(d, kozosrst, QStringLiteral("SELECT * FROM felirat where felirkod='users'"),
                    {{QStringLiteral("1sz17"), captionUpdate(QStringLiteral("1sz17"), QStringLiteral("Partnerek:"), users)},
                     {QStringLiteral("1sz18"), captionUpdate(QStringLiteral("1sz18"), QStringLiteral("Mentés:"), users)},
                     {QStringLiteral("1sz19"),
                      captionUpdate(QStringLiteral("1sz19"), QStringLiteral("Hozzárendelt ügyvéd:"), users)}});
}

} // namespace core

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

// Runs one step's change whole or not at all, under the write lock: a crash leaves the
// step undone for the next open, and another instance doing the same step meanwhile waits
// for it or leaves it. False when the step was not made.
bool inOneTransaction(db::Database &d, const std::function<void()> &change)
{
    try {
        d.execute(db::Query(QStringLiteral("BEGIN IMMEDIATE")));
    } catch (const db::DbError &) {
        return false;
    }
    try {
        change();
        d.commit();
        return true;
    } catch (const db::DbError &) {
        d.rollback();
        return false;
    } catch (...) {
        d.rollback();
        throw;
    }
}

// The stored spelling of a column (names resolve without regard to case); empty when none.
QString columnNamed(const QList<db::ColumnDef> &columns, const QString &name)
{
    for (const db::ColumnDef &c : columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return c.name;
    return {};
}

// A date as the windows write it, from an older column's value: a date with a time of
// day (what a converted Jet date column holds) keeps its date; a value that fits 15
// characters stays as the database turns it into text; anything else cannot be carried.
QString dateWithTime(const QString &text)
{
    return QStringLiteral("(length(%1) > 15 AND %1 GLOB '[0-9][0-9][0-9][0-9][-./][0-9][0-9][-./][0-9][0-9][ T][0-9]*')")
        .arg(text);
}

QString convertedDate(const QString &column)
{
    const QString text = QStringLiteral("CAST(%1 AS TEXT)").arg(db::quoteIdentifier(column));
    return QStringLiteral("CASE WHEN %1 IS NULL THEN NULL WHEN %2 THEN substr(%1, 1, 4) || '.' || substr(%1, 6, 2) || '.' "
                          "|| substr(%1, 9, 2) WHEN length(%1) > 15 THEN ' ' ELSE %1 END")
        .arg(text, dateWithTime(text));
}

QString unconvertible(const QString &column)
{
    const QString text = QStringLiteral("CAST(%1 AS TEXT)").arg(db::quoteIdentifier(column));
    return QStringLiteral("(length(%1) > 15 AND NOT %2)").arg(text, dateWithTime(text));
}

// Step 2 in one piece: kezdete, kezdet and zaras become Text 15 at the end of the table,
// the dates of both kept. A value that is no date and does not fit goes into the case's
// notes under its column's name, so that nothing is lost, and the user is told.
void convertDates(db::Database &d, QStringList &notices)
{
    const QString table = QStringLiteral("ugyek");
    inOneTransaction(d, [&] {
        // Seen again under the write lock: another instance may have done it meanwhile.
        if (!lacksColumn(d, table, QStringLiteral("kezdete")))
            return;
        const QList<db::ColumnDef> old = d.columns(table);
        const QString kezdet = columnNamed(old, QStringLiteral("kezdet"));
        const QString zaras = columnNamed(old, QStringLiteral("zaras"));
        const QString notes = columnNamed(old, QStringLiteral("feljegyzes"));
        const QString key = columnNamed(old, QStringLiteral("ugyszam"));
        if (kezdet.isEmpty())
            throw db::DbError(db::ErrorCode::NoSuchItem, QStringLiteral("ugyek has no column kezdet"));

        QStringList lost;
        QStringList moved; // appended to the notes, one line a column
        for (const QString &column : {kezdet, zaras}) {
            if (column.isEmpty())
                continue;
            const auto rows = d.select(db::Query(QStringLiteral("SELECT %1, %2 FROM ugyek WHERE %3")
                                                     .arg(key.isEmpty() ? QStringLiteral("rowid") : db::quoteIdentifier(key),
                                                          db::quoteIdentifier(column), unconvertible(column))));
            for (const QVariantList &r : rows.rows)
                lost << QStringLiteral("%1 (%2): %3").arg(r.value(0).toString(), column, r.value(1).toString());
            moved << QStringLiteral("CASE WHEN %1 THEN '%2: ' || CAST(%3 AS TEXT) END")
                         .arg(unconvertible(column), column, db::quoteIdentifier(column));
        }
        if (!lost.isEmpty() && notes.isEmpty())
            throw db::DbError(db::ErrorCode::NoSuchItem, QStringLiteral("ugyek has no column feljegyzes"));

        QList<db::Database::RebuiltColumn> columns;
        for (const db::ColumnDef &c : old) {
            if (c.name == kezdet || c.name == zaras)
                continue;
            QString from;
            if (c.name == notes && !lost.isEmpty()) {
                // Each moved value on a line of its own after what the notes hold.
                from = db::quoteIdentifier(notes);
                for (const QString &m : moved)
                    from = QStringLiteral("CASE WHEN (%2) IS NULL THEN %1 WHEN %1 IS NULL OR %1 = '' THEN (%2) "
                                          "ELSE %1 || char(13, 10) || (%2) END")
                               .arg(from, m);
            }
            columns << db::Database::RebuiltColumn{c, from};
        }
        const db::ColumnDef date15 = db::ColumnDef::text(QString(), 15);
        auto dateColumn = [&](const QString &name, const QString &source) {
            db::ColumnDef c = date15;
            c.name = name;
            return db::Database::RebuiltColumn{c, source.isEmpty() ? QStringLiteral("NULL") : convertedDate(source)};
        };
        columns << dateColumn(QStringLiteral("kezdete"), kezdet) << dateColumn(QStringLiteral("kezdet"), kezdet)
                << dateColumn(QStringLiteral("zaras"), zaras);
        d.rebuildTable(table, columns);
        if (!lost.isEmpty())
            notices << QStringLiteral("Some dates of cases were neither dates nor short enough for the date form "
                                      "yyyy.mm.dd; each is kept in its case's notes (Feljegyzés) and its date left "
                                      "empty:\n") +
                           lost.join(QLatin1Char('\n'));
    });
}

// The stored password form (salt and hash) needs more room than a plain password had in
// older offices: the column is widened, every row kept.
constexpr int kPasswordWidth = 255;

void widenPasswords(db::Database &d)
{
    const QString table = QStringLiteral("felhasznalo");
    auto narrow = [&] {
        try {
            if (!d.hasTable(table))
                return false;
            for (const db::ColumnDef &c : d.columns(table))
                if (c.name.compare(QLatin1String("jelszo"), Qt::CaseInsensitive) == 0)
                    return c.kind == db::ColumnKind::Text && c.size < kPasswordWidth;
        } catch (const db::DbError &) {
        }
        return false;
    };
    if (!narrow())
        return;
    inOneTransaction(d, [&] {
        if (!narrow())
            return;
        QList<db::Database::RebuiltColumn> columns;
        for (db::ColumnDef c : d.columns(table)) {
            if (c.name.compare(QLatin1String("jelszo"), Qt::CaseInsensitive) == 0)
                c.size = kPasswordWidth;
            columns << db::Database::RebuiltColumn{c, QString()};
        }
        d.rebuildTable(table, columns);
    });
}

} // namespace

QStringList adatbazisfrissit(db::Database &d, db::Recordset &kozosrst)
{
    QStringList notices;
    // 1. Free notes of a case.
    if (lacksColumn(d, QStringLiteral("ugyek"), QStringLiteral("feljegyzes")))
        addColumn(d, QStringLiteral("ugyek"), db::ColumnDef::memo(QStringLiteral("feljegyzes")));

    // 2. Dates of a case become text; kezdete marks the conversion as done.
    if (lacksColumn(d, QStringLiteral("ugyek"), QStringLiteral("kezdete")))
        convertDates(d, notices);

    // 3. Default lawyer of a user.
    if (lacksColumn(d, QStringLiteral("felhasznalo"), QStringLiteral("alapugyv")))
        addColumn(d, QStringLiteral("felhasznalo"), db::ColumnDef::text(QStringLiteral("alapugyv"), 50));
    widenPasswords(d);

    // 4. Sub-numbers of cases.
    // The table and its columns are made together: the test looks at fougyszam alone, so
    // a step cut off after it would never add the others.
    bool hasSubNumbers = false;
    attempt([&] { hasSubNumbers = d.hasTable(QStringLiteral("alszamok")); });
    if (!hasSubNumbers || lacksColumn(d, QStringLiteral("alszamok"), QStringLiteral("fougyszam"))) {
        inOneTransaction(d, [&] {
            bool made = false;
            attempt([&] { made = d.hasTable(QStringLiteral("alszamok")); });
            if (!made)
                execute(d, QStringLiteral("SELECT 1 AS xx INTO alszamok FROM parameterek;"));
            if (lacksColumn(d, QStringLiteral("alszamok"), QStringLiteral("fougyszam"))) {
                addColumn(d, QStringLiteral("alszamok"), db::ColumnDef::text(QStringLiteral("fougyszam"), 10));
                addColumn(d, QStringLiteral("alszamok"), db::ColumnDef::text(QStringLiteral("alugyszam"), 15));
                addColumn(d, QStringLiteral("alszamok"), db::ColumnDef::text(QStringLiteral("aldatum"), 15));
                addColumn(d, QStringLiteral("alszamok"), db::ColumnDef::text(QStringLiteral("almegjegyz"), 250));
            }
        });
    }

    // 5. Caption columns 31 to 39 of each language, all together for the same reason.
    if (lacksColumn(d, QStringLiteral("felirat"), QStringLiteral("1sz31"))) {
        inOneTransaction(d, [&] {
            if (!lacksColumn(d, QStringLiteral("felirat"), QStringLiteral("1sz31")))
                return;
            for (int lang = 1; lang <= 3; ++lang)
                for (int n = 31; n <= 39; ++n)
                    addColumn(d, QStringLiteral("felirat"),
                              db::ColumnDef::text(QStringLiteral("%1sz%2").arg(lang).arg(n), 20));
        });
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
    return notices;
}

} // namespace core

/*
 * Describes the tables of an office database as data: their columns in order, the text sizes and
 * the indexes. officeTables() hands out one list built on first use, and officeKeys() is derived
 * from that list, so an index changed in makeTables() reaches both. The list-order indexes stand
 * apart as finished SQL statements, which need their tables to exist before they run. The column
 * sizes also matter to the windows, because Program::textSize() reads them back from the open
 * database to limit what a box accepts.
 */
#include "OfficeSchema.h"

namespace core {

namespace {
using db::ColumnDef;

// The index name is the same for each table that uses this, so it identifies an index only
// together with its table.
db::IndexDef key(const QString &column)
{
    return {QStringLiteral("primarykey"), {column}, true};
}

// All the names share one size, and their order becomes the column order. The result is a list, so
// << in makeTables() can append it between single columns.
QList<ColumnDef> texts(const QStringList &names, int size)
{
    QList<ColumnDef> out;
    for (const QString &n : names)
        out << ColumnDef::text(n, size);
    return out;
}

// Gives 148 columns: one code column, then 3 x 30 sz, 3 x 10 g and 3 x 9 later sz columns. The
// language number leads the name, so lang 2 with n 7 gives 2sz7 or 2g7. The columns of one
// language do not stand together: 1sz30 is followed by 2sz1, and 1sz31 comes only after 3g10.
QList<ColumnDef> captionColumns()
{
    QList<ColumnDef> out{ColumnDef::text(QStringLiteral("felirkod"), 50)};
    for (int lang = 1; lang <= 3; ++lang)
        for (int n = 1; n <= 30; ++n)
            out << ColumnDef::text(QStringLiteral("%1sz%2").arg(lang).arg(n), 255);
    for (int lang = 1; lang <= 3; ++lang)
        for (int n = 1; n <= 10; ++n)
            out << ColumnDef::text(QStringLiteral("%1g%2").arg(lang).arg(n), 255);
    // Columns 31 to 39 came later and stand at the end, as in an upgraded database.
    for (int lang = 1; lang <= 3; ++lang)
        for (int n = 31; n <= 39; ++n)
            out << ColumnDef::text(QStringLiteral("%1sz%2").arg(lang).arg(n), 20);
    return out;
}

QList<TableDef> makeTables()
{
    QList<TableDef> t;
    t << TableDef{QStringLiteral("felhasznalo"),
                  {ColumnDef::text(QStringLiteral("felhnev"), 50), ColumnDef::text(QStringLiteral("loginnev"), 50),
                   ColumnDef::text(QStringLiteral("jelszo"), 255), ColumnDef::whole(QStringLiteral("felhnyelv")),
                   ColumnDef::text(QStringLiteral("felhjog"), 20), ColumnDef::text(QStringLiteral("alapugyv"), 50)},
                  {}};
    // Param reads this row through a join of alapnyelv with nyelvek.nyelvkod, and opens the table
    // alone when the join finds no row. The sizes of modemport and elotag, 10 and 20, are repeated
    // as fallbacks in Param::design().
    t << TableDef{QStringLiteral("parameterek"),
                  {ColumnDef::yesNo(QStringLiteral("kelllogon")), ColumnDef::yesNo(QStringLiteral("tonepulse")),
                   ColumnDef::text(QStringLiteral("elotag"), 20), ColumnDef::text(QStringLiteral("modemport"), 10),
                   ColumnDef::whole(QStringLiteral("alapnyelv")), ColumnDef::text(QStringLiteral("verzio"), 20),
                   ColumnDef::text(QStringLiteral("utolsoment"), 30)},
                  {}};
    // This table and the next two are keyed by the text itself, with no separate number, so
    // renaming an entry changes its key.
    t << TableDef{QStringLiteral("ugyvedek"), {ColumnDef::text(QStringLiteral("ugyvednev"), 50)}, {key(QStringLiteral("ugyvednev"))}};
    t << TableDef{QStringLiteral("tipusok"), {ColumnDef::text(QStringLiteral("tipus"), 50)}, {key(QStringLiteral("tipus"))}};
    t << TableDef{QStringLiteral("orszagok"), {ColumnDef::text(QStringLiteral("orszagnev"), 50)}, {key(QStringLiteral("orszagnev"))}};

    // ugyszam is text although the case list sorts it by number; listOrderIndexes() has the index
    // for that. kezdet here and kezdete at the end are two separate columns.
    QList<ColumnDef> ugyek{ColumnDef::text(QStringLiteral("ugyszam"), 10), ColumnDef::whole(QStringLiteral("ugyfelkod")),
                           ColumnDef::text(QStringLiteral("ugytipus"), 50), ColumnDef::text(QStringLiteral("ugyved"), 50),
                           ColumnDef::text(QStringLiteral("kezdet"), 15), ColumnDef::text(QStringLiteral("zaras"), 15),
                           ColumnDef::text(QStringLiteral("megjegyzes"), 250)};
    ugyek << texts({QStringLiteral("ellnev"), QStringLiteral("ellorszag"), QStringLiteral("ellhely"), QStringLiteral("ellutca")}, 50)
          << ColumnDef::text(QStringLiteral("ellirsz"), 10) << ColumnDef::text(QStringLiteral("elltelefon"), 30)
          << texts({QStringLiteral("ellugyvnev"), QStringLiteral("ellugyvorsz"), QStringLiteral("ellugyvhely"),
                    QStringLiteral("ellugyvutca")}, 50)
          << ColumnDef::text(QStringLiteral("ellugyvirsz"), 10)
          << texts({QStringLiteral("ellugyvtel1"), QStringLiteral("ellugyvtel2"), QStringLiteral("ellugyvfax")}, 30)
          << ColumnDef::text(QStringLiteral("ellugyvemail"), 100) << ColumnDef::memo(QStringLiteral("feljegyzes"))
          << ColumnDef::text(QStringLiteral("kezdete"), 15);
    t << TableDef{QStringLiteral("ugyek"), ugyek, {key(QStringLiteral("ugyszam"))}};

    QList<ColumnDef> ugyfelek{ColumnDef::autoNumber(QStringLiteral("ukod"))};
    ugyfelek << texts({QStringLiteral("unev1"), QStringLiteral("unev2"), QStringLiteral("uorszag")}, 50)
             << ColumnDef::text(QStringLiteral("uirsz"), 10)
             << texts({QStringLiteral("uhely"), QStringLiteral("uutca")}, 50)
             << texts({QStringLiteral("utel1"), QStringLiteral("utel2"), QStringLiteral("ufax")}, 30)
             << ColumnDef::text(QStringLiteral("uemail"), 100) << ColumnDef::yesNo(QStringLiteral("ucegprivat"))
             << ColumnDef::text(QStringLiteral("uanyja"), 50)
             << texts({QStringLiteral("uszemszam"), QStringLiteral("uadoszam"), QStringLiteral("ucegszam")}, 20);
    // With an empty index list the table is left out of officeKeys(); its index on unev1 comes
    // from listOrderIndexes().
    t << TableDef{QStringLiteral("ugyfelek"), ugyfelek, {}};

    QList<ColumnDef> partner{ColumnDef::autoNumber(QStringLiteral("pkod"))};
    partner << texts({QStringLiteral("pnev1"), QStringLiteral("pnev2"), QStringLiteral("porszag"), QStringLiteral("phely"),
                      QStringLiteral("putca")}, 50)
            << ColumnDef::text(QStringLiteral("pirsz"), 10)
            << texts({QStringLiteral("ptel1"), QStringLiteral("ptel2"), QStringLiteral("pfax")}, 30)
            << ColumnDef::text(QStringLiteral("pemail"), 100);
    t << TableDef{QStringLiteral("partner"), partner, {key(QStringLiteral("pkod"))}};

    t << TableDef{QStringLiteral("felirat"), captionColumns(), {key(QStringLiteral("felirkod"))}};
    // The index is written out here because key() would name it primarykey instead of uzenind.
    t << TableDef{QStringLiteral("uzenetek"),
                  {ColumnDef::text(QStringLiteral("uzenkod"), 50), ColumnDef::text(QStringLiteral("uzen1"), 255),
                   ColumnDef::text(QStringLiteral("uzen2"), 255), ColumnDef::text(QStringLiteral("uzen3"), 255)},
                  {{QStringLiteral("uzenind"), {QStringLiteral("uzenkod")}, true}}};
    t << TableDef{QStringLiteral("nyelvek"),
                  {ColumnDef::whole(QStringLiteral("nyelvkod")), ColumnDef::text(QStringLiteral("nyelvnev"), 50)},
                  {}};
    t << TableDef{QStringLiteral("irsz"),
                  {ColumnDef::autoNumber(QStringLiteral("irszsorszam")), ColumnDef::text(QStringLiteral("IRSZ"), 10),
                   ColumnDef::text(QStringLiteral("Hely"), 50), ColumnDef::text(QStringLiteral("Orszag"), 50)},
                  {key(QStringLiteral("irszsorszam"))}};
    // fougyszam has the same 10 characters as ugyszam in ugyek. No index is listed, so nothing in
    // this definition stops two equal rows.
    t << TableDef{QStringLiteral("alszamok"),
                  {ColumnDef::whole(QStringLiteral("xx")), ColumnDef::text(QStringLiteral("fougyszam"), 10),
                   ColumnDef::text(QStringLiteral("alugyszam"), 15), ColumnDef::text(QStringLiteral("aldatum"), 15),
                   ColumnDef::text(QStringLiteral("almegjegyz"), 250)},
                  {}};
    return t;
}
} // namespace

const QList<TableDef> &officeTables()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. C++ runs this initialisation once even if two threads arrive together.
    static const QList<TableDef> tables = makeTables();
    return tables;
}

QMap<QString, QList<db::IndexDef>> officeKeys()
{
    QMap<QString, QList<db::IndexDef>> out;
    // Of the 13 tables 8 get an entry. QMap tells upper from lower case, so a lookup must use the
    // lower-case name; for a table without indexes, such as nyelvek, value() gives an empty list.
    for (const TableDef &t : officeTables())
        if (!t.indexes.isEmpty())
            out.insert(t.name.toLower(), t.indexes);
    return out;
}

// The statements can be run again, since IF NOT EXISTS passes over an index that is already there.
// It goes by name alone, so a changed column list under the same name would not reach an existing
// database. As text "10" sorts before "9", so val() comes first and the text itself settles ties
// such as "7" and "07".
QStringList listOrderIndexes()
{
    // The case list's order is an expression: without its index every first screen of
    // the list waits for a sort of the whole table.
    return {QStringLiteral("CREATE INDEX IF NOT EXISTS ugyfelek_listorder ON ugyfelek (unev1)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS ugyek_listorder ON ugyek (val(ugyszam), ugyszam)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS partner_listorder ON partner (pnev1)")};
}

} // namespace core

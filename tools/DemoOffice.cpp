/*
 * Fills an office database with an invented register whose rows fit together. The postal codes
 * come from an embedded resource and serve twice: as the irsz table and as the source of the
 * addresses of clients, opponents and counsels. Lists, codes, clients, cases, partners and one
 * user are then written in a single transaction, clients before cases because cases refer to their
 * keys. All random choices for the rows come from one Generator with a fixed seed, so adding,
 * removing or moving a draw changes everything drawn after it. The password is made apart from
 * this, from the system's random source.
 */
#include "DemoOffice.h"

#include "Database.h"
#include "Workgroup.h"

#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

// Stands outside the namespaces because Q_INIT_RESOURCE cannot be used inside one. It registers
// the resource explicitly, which Qt needs when the resource is linked in from a static library.
static void initDemoData()
{
    Q_INIT_RESOURCE(demo);
}

namespace tools {

namespace {

// Has to hold each country that occurs in the postal code resource, since clients and cases take
// their country from there and it must be found in orszagok.
const char *const kCountries[] = {"Magyarország", "Ausztria", "Németország", "Szlovákia", "Románia",
                                  "Szerbia", "Horvátország", "Szlovénia", "Ukrajna", "Csehország",
                                  "Lengyelország", "Olaszország", "Svájc", "Franciaország", "Egyesült Királyság"};
const char *const kCaseTypes[] = {"Polgári peres", "Büntető", "Munkaügyi", "Családjogi", "Ingatlan", "Cégügy",
                                  "Végrehajtás", "Közigazgatási", "Hagyatéki", "Szerződés", "Kártérítés", "Szabálysértés"};
// The first entry is also the alapugyv of the ADMIN user, so reordering the list changes that as
// well.
const char *const kLawyers[] = {"Dr. Kovács Péter", "Dr. Szabó Éva", "Dr. Tóth Gábor", "Dr. Ökrös Anna"};

const char *const kSurnames[] = {"Nagy",   "Kovács", "Tóth",   "Szabó",   "Horváth", "Varga",   "Kiss",    "Molnár",
                                 "Németh", "Farkas", "Balogh", "Papp",    "Takács",  "Juhász",  "Mészáros", "Simon",
                                 "Fekete", "Török",  "Fehér",  "Balázs",  "Szűcs",   "Pintér",  "Fodor",   "Sipos",
                                 "Bíró",   "Király", "Katona", "Hegedűs", "Deák",    "Illés",   "Vass",    "Szőke",
                                 "Ördög",  "Ács",    "Erdős",  "Ónodi",   "Újvári",  "Lengyel", "Halász",  "Virág"};
const char *const kGivenNames[] = {"László", "István", "József", "János",  "Zoltán", "Sándor", "Ferenc",  "Gábor",
                                   "Attila", "Péter",  "Tamás",  "Zsolt",  "Tibor",  "András", "Csaba",   "Ödön",
                                   "Mária",  "Erzsébet", "Katalin", "Éva", "Ilona",  "Anna",   "Zsuzsanna", "Judit",
                                   "Ágnes",  "Andrea", "Krisztina", "Ildikó", "Eszter", "Orsolya", "Dóra", "Réka"};
const char *const kFirmWords[] = {"Duna", "Tisza", "Alföld", "Pannon", "Mátra", "Bakony", "Hungária", "Kárpát",
                                  "Balaton", "Zemplén", "Őrség", "Vértes", "Dráva", "Rába"};
const char *const kFirmTrades[] = {"Építő", "Kereskedelmi", "Szállítmányozó", "Ingatlan", "Agrár", "Informatikai",
                                   "Vendéglátó", "Gépipari", "Tanácsadó", "Nyomdaipari"};
const char *const kFirmForms[] = {"Kft.", "Bt.", "Zrt.", "Kkt."};
const char *const kStreets[] = {"Kossuth Lajos utca", "Petőfi Sándor utca", "Rákóczi út", "Ady Endre utca",
                                "Dózsa György út", "Széchenyi tér", "Arany János utca", "Bajcsy-Zsilinszky út",
                                "Fő utca", "Béke utca", "Szabadság tér", "Jókai Mór utca", "Táncsics Mihály utca",
                                "Kölcsey Ferenc utca", "Hunyadi János utca", "Vörösmarty utca", "Deák Ferenc tér",
                                "Andrássy út", "Üllői út", "Váci út", "Öntöde utca", "Ősz utca"};
const char *const kRemarks[] = {"Sürgős", "Határidő a hónap végén", "Egyezségi ajánlat folyamatban",
                                "Iratok hiányosak", "Szakértő kirendelve", "Fellebbezés várható", "Költségjegyzék kiküldve"};
// The order counts: a case takes its steps from the start of this list, one after the other, and
// not at random.
const char *const kSteps[] = {"Keresetlevél beadva", "Hiánypótlás teljesítve", "Tárgyalás", "Szakértői vélemény",
                              "Végzés kézbesítve", "Ítélet kihirdetve", "Fellebbezés beadva", "Egyezség megkötve"};
const char *const kNotes[] = {"Az ügyfél telefonon egyeztetett, a dokumentumokat postán küldi.",
                              "A tárgyalást elhalasztották, az új időpontról értesítést kapunk.",
                              "Az ellenérdekű fél ügyvédje egyezséget javasolt.",
                              "A szakértői díjat az ügyfél befizette.",
                              "Az iratokat átnéztük; hiányzik a tulajdoni lap másolata."};

// The rows below are initialised by position, so a field added or moved here must be added or
// moved in each of them. The texts are UTF-8 literals.
struct Partner {
    const char *pnev1, *pnev2, *porszag, *pirsz, *phely, *putca, *ptel1, *pemail;
};
const Partner kPartners[] = {
    {"Fővárosi Törvényszék", "", "Magyarország", "1055", "Budapest", "Markó utca 27.", "+36 1 354 6000", ""},
    {"Budai Központi Kerületi Bíróság", "", "Magyarország", "1027", "Budapest", "Csalogány utca 43.", "+36 1 488 8700", ""},
    {"Pesti Központi Kerületi Bíróság", "", "Magyarország", "1055", "Budapest", "Markó utca 25.", "+36 1 354 6600", ""},
    {"Debreceni Törvényszék", "", "Magyarország", "4025", "Debrecen", "Széchenyi utca 9.", "+36 52 526 600", ""},
    {"Szegedi Törvényszék", "", "Magyarország", "6720", "Szeged", "Széchenyi tér 4.", "+36 62 567 000", ""},
    {"Dr. Horváth Katalin", "közjegyző", "Magyarország", "1052", "Budapest", "Váci utca 18.", "+36 1 266 4400",
     "kozjegyzo.horvath@example.hu"},
    {"Dr. Lakatos Imre", "közjegyző", "Magyarország", "9021", "Győr", "Baross Gábor út 12.", "+36 96 312 450",
     "lakatos.kozjegyzo@example.hu"},
    {"Dr. Fekete Zsolt", "önálló bírósági végrehajtó", "Magyarország", "1117", "Budapest", "Október huszonharmadika utca 8.",
     "+36 1 371 2200", "vegrehajto.fekete@example.hu"},
    {"Bíró Tamás", "igazságügyi ingatlanszakértő", "Magyarország", "6000", "Kecskemét", "Rákóczi út 3.", "+36 76 481 300",
     "biro.szakerto@example.hu"},
    {"Budapesti Ügyvédi Kamara", "", "Magyarország", "1055", "Budapest", "Szalay utca 7.", "+36 1 311 8000", "info@example.hu"},
    {"Földhivatal", "Budapest Főváros Kormányhivatala", "Magyarország", "1149", "Budapest", "Bosnyák tér 5.",
     "+36 1 222 5100", ""},
    {"Cégbíróság", "Fővárosi Törvényszék", "Magyarország", "1055", "Budapest", "Markó utca 16.", "+36 1 354 6100", ""},
    {"Huber & Partner Rechtsanwälte", "", "Ausztria", "1010", "Wien", "Graben 21", "+43 1 533 1200",
     "office@huber-partner.example.at"},
    {"Kanzlei Wagner", "Rechtsanwalt Dr. Wagner", "Németország", "80331", "München", "Marienplatz 8", "+49 89 2180 400",
     "wagner@kanzlei.example.de"},
    {"Advokátska kancelária Novák", "", "Szlovákia", "94501", "Komárno", "Palatínova 12", "+421 35 773 2100",
     "novak@advokat.example.sk"},
};

// Month and day are padded with zeros, so 7 March 2024 becomes 2024.03.07 and the texts sort in
// the order of the dates.
QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy.MM.dd"));
}

// One line of the resource, with the fields in the order of its columns.
struct Place {
    QString country, place, code;
};

// Reads tab-separated lines of country, place and code. It keeps the order of the file, on which
// the Generator relies to find the Budapest entries.
QList<Place> readPlaces()
{
    initDemoData();
    QFile f(QStringLiteral(":/demo/irsz.tsv"));
    // Without the codes no address can be made, so this throws; fillDemoOffice calls it before its
    // transaction begins, and the database stays untouched.
    if (!f.open(QIODevice::ReadOnly))
        throw db::DbError(db::ErrorCode::General, QStringLiteral("The postal codes of the demo office are missing."));
    QList<Place> out;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Starts at 1 because the first line holds the column headings.
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(QLatin1Char('\t'));
        // Lines with more or fewer than three cells are passed over. Trimming the last cell also
        // removes the carriage return of a Windows line end.
        if (cells.size() == 3)
            out << Place{cells[0], cells[1], cells[2].trimmed()};
    }
    return out;
}

// The single source of chance for the rows. Its methods share one random engine, so each call
// moves the sequence on for all the others.
class Generator {
public:
    // Splits the places into Hungarian and foreign ones, keeping their order. place() indexes both
    // lists without a check, so each needs at least one entry.
    explicit Generator(const QList<Place> &places)
    {
        for (const Place &p : places)
            (p.country == QStringLiteral("Magyarország") ? m_home : m_abroad) << p;
        // Budapest stands first among the Hungarian codes.
        while (m_budapest < m_home.size() && m_home[m_budapest].place == QLatin1String("Budapest"))
            ++m_budapest;
    }

    // The length comes from the array's type, so a list can grow without a change here. The bound
    // is exclusive, which keeps the index within 0 and N - 1.
    template <size_t N> QString pick(const char *const (&a)[N]) { return QString::fromUtf8(a[m_r.bounded(quint32(N))]); }
    // Both ends can come up: number(1, 12) draws 0 to 11 and adds 1. The first argument must not
    // be greater than the second.
    int number(int from, int to) { return from + int(m_r.bounded(quint32(to - from + 1))); }
    // chance(35) draws 0 to 99 and is true for 0 to 34, so 0 is never true and 100 is always true.
    bool chance(int percent) { return m_r.bounded(100u) < quint32(percent); }

    // Mostly Hungarian addresses, a third of them in Budapest.
    const Place &place()
    {
        // Eight draws in a hundred go abroad. Of the other 92, 35 percent come from the Budapest
        // block, about 32 in a hundred; the rest come from the whole Hungarian list, which
        // contains Budapest again.
        if (chance(8))
            return m_abroad[m_r.bounded(quint32(m_abroad.size()))];
        if (m_budapest > 0 && chance(35))
            return m_home[m_r.bounded(quint32(m_budapest))];
        return m_home[m_r.bounded(quint32(m_home.size()))];
    }
    QString street() { return pick(kStreets) + QLatin1Char(' ') + QString::number(number(1, 120)) + QLatin1Char('.'); }
    QString person() { return pick(kSurnames) + QLatin1Char(' ') + pick(kGivenNames); }
    QString firm() { return pick(kFirmWords) + QLatin1Char(' ') + pick(kFirmTrades) + QLatin1Char(' ') + pick(kFirmForms); }
    // Takes the place so that number and address agree: the +36 1 form is given only to Budapest,
    // in about 60 percent of its draws, and other Hungarian numbers start with 20, 30 or 70.
    QString phone(const Place &p)
    {
        if (p.country != QStringLiteral("Magyarország"))
            return QStringLiteral("+43 1 %1 %2").arg(number(200, 999)).arg(number(1000, 9999));
        if (p.place == QLatin1String("Budapest") && chance(60))
            return QStringLiteral("+36 1 %1 %2").arg(number(200, 499)).arg(number(1000, 9999));
        return QStringLiteral("+36 %1 %2 %3").arg(QStringList{"20", "30", "70"}[number(0, 2)]).arg(number(100, 999)).arg(number(1000, 9999));
    }
    // Stops at the 28th so that the date is valid in February too.
    QDate day(int year) { return QDate(year, number(1, 12), number(1, 28)); }
    // A few days to a few months later: the steps of a case follow each other.
    QDate later(const QDate &d) { return d.addDays(number(7, 120)); }

private:
    // A constant seed makes a build draw the same sequence in each run.
    QRandomGenerator m_r{20240917};
    QList<Place> m_home, m_abroad;
    qsizetype m_budapest = 0;
};

// An e-mail address from a name: its letters without accents.
QString mailbox(const QString &name, const QString &domain)
{
    // Normal form D splits an accented letter into its base letter and a combining mark. The mark
    // lies above 0x80 and is dropped: "Szűcs Éva" becomes szucs.eva. Equal names give equal
    // addresses.
    QString out;
    for (const QChar c : name.normalized(QString::NormalizationForm_D).toLower()) {
        if (c.unicode() < 0x80 && c.isLetterOrNumber())
            out += c;
        else if (c == QLatin1Char(' ') && !out.endsWith(QLatin1Char('.')))
            out += QLatin1Char('.');
    }
    // A name ending in a space would otherwise leave a dot right before the @ sign.
    while (out.endsWith(QLatin1Char('.')))
        out.chop(1);
    return out + QLatin1Char('@') + domain;
}

// Cases store the type and the lawyer as text, not as a key, so these rows have to come from the
// same arrays that cases() picks from.
void lists(db::Database &d)
{
    for (const char *c : kCountries)
        d.execute(db::Query(QStringLiteral("INSERT INTO orszagok (orszagnev) VALUES (?)"), {QString::fromUtf8(c)}));
    for (const char *t : kCaseTypes)
        d.execute(db::Query(QStringLiteral("INSERT INTO tipusok (tipus) VALUES (?)"), {QString::fromUtf8(t)}));
    for (const char *l : kLawyers)
        d.execute(db::Query(QStringLiteral("INSERT INTO ugyvedek (ugyvednev) VALUES (?)"), {QString::fromUtf8(l)}));
}

// Returns the keys of the new rows, from which cases() picks the owners.
QList<qint64> clients(db::Database &d, Generator &g, int count)
{
    QList<qint64> keys;
    for (int i = 0; i < count; ++i) {
        // This one draw shapes the whole row: a firm gets a representative in unev2, uadoszam and
        // ucegszam, while a person gets uanyja and uszemszam. The columns of the other kind stay
        // empty.
        const bool firm = g.chance(30);
        // Country, code and place are taken from one entry, so that a lookup by country and place
        // finds a code in irsz.
        const Place &p = g.place();
        const QString name = firm ? g.firm() : g.person();
        const QString domain = firm ? QStringLiteral("ceg.example.hu") : QStringLiteral("example.hu");
        // The values are matched to the columns by position. Braces evaluate them from left to
        // right, so reordering them also reorders the draws. A firm's address uses its first two
        // words, as in duna.epito, and the last part of uadoszam is padded to two digits, 7 to 07.
        d.execute(db::Query(
            QStringLiteral("INSERT INTO ugyfelek (unev1, unev2, uorszag, uirsz, uhely, uutca, utel1, utel2, ufax, uemail, "
                           "ucegprivat, uanyja, uszemszam, uadoszam, ucegszam) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {name, firm ? QStringLiteral("képv.: ") + g.person() : QString(), p.country, p.code, p.place, g.street(),
             g.phone(p), g.chance(40) ? g.phone(p) : QString(), firm && g.chance(50) ? g.phone(p) : QString(),
             g.chance(75) ? mailbox(firm ? name.section(QLatin1Char(' '), 0, 1) : name, domain) : QString(), firm,
             firm ? QString() : g.person(), firm ? QString() : QStringLiteral("%1AB").arg(g.number(100000, 999999)),
             firm ? QStringLiteral("%1-%2-%3").arg(g.number(10000000, 29999999)).arg(g.number(1, 2)).arg(g.number(2, 44), 2, 10, QLatin1Char('0'))
                  : QString(),
             firm ? QStringLiteral("01-09-%1").arg(g.number(100000, 999999)) : QString()}));
        // Must be read right after the insert, before another one replaces it.
        keys << d.lastInsertId();
    }
    return keys;
}

// Needs at least one owner, since the index is drawn from 0 to size - 1. Owners are drawn freely,
// so a client can have several cases or none.
void cases(db::Database &d, Generator &g, const QList<qint64> &owners, int count)
{
    QMap<int, int> numbers; // the last case number of each year
    for (int i = 0; i < count; ++i) {
        const int year = g.number(2019, 2025);
        // Numbers run separately in each year. A missing year starts at 0 and is raised before
        // use, so the years 2023, 2021, 2023 give 1/2023, 1/2021 and 2/2023.
        const QString ugyszam = QStringLiteral("%1/%2").arg(++numbers[year]).arg(year);
        const QDate start = g.day(year);
        const QString kezdet = dateText(start);
        // Cases of 2025, the last year drawn, stay open; of the earlier ones about 40 percent are
        // closed.
        const bool closed = year < 2025 && g.chance(40);
        const Place &opponent = g.place();
        const Place &counsel = g.place();
        const bool opponentFirm = g.chance(35);
        const QString counselName = QStringLiteral("Dr. ") + g.person();
        QString notes;
        if (g.chance(45)) {
            // Within this block d is a date and hides the database of the same name. Each note is
            // dated 7 to 120 days after the one before, so they stand in order of time.
            QDate d = start;
            for (int n = g.number(1, 3); n > 0; --n) {
                d = g.later(d);
                notes += dateText(d) + QStringLiteral(": ") + g.pick(kNotes) + QLatin1Char('\n');
            }
        }
        // The 24 values follow the columns by position, and kezdet is written twice, to kezdet and
        // to kezdete. An open case has a single space in zaras. mid(4) cuts "Dr. " off the
        // counsel's name for the address, and trimmed() removes the line break after the last
        // note.
        d.execute(db::Query(
            QStringLiteral("INSERT INTO ugyek (ugyszam, ugyfelkod, ugytipus, ugyved, kezdet, zaras, megjegyzes, ellnev, ellorszag, "
                           "ellhely, ellutca, ellirsz, elltelefon, ellugyvnev, ellugyvorsz, ellugyvhely, ellugyvutca, ellugyvirsz, "
                           "ellugyvtel1, ellugyvtel2, ellugyvfax, ellugyvemail, feljegyzes, kezdete) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {ugyszam, owners[g.number(0, int(owners.size()) - 1)], g.pick(kCaseTypes), g.pick(kLawyers), kezdet,
             closed ? dateText(start.addDays(g.number(120, 400))) : QStringLiteral(" "), g.chance(40) ? g.pick(kRemarks) : QString(),
             opponentFirm ? g.firm() : g.person(), opponent.country, opponent.place, g.street(), opponent.code, g.phone(opponent),
             counselName, counsel.country, counsel.place, g.street(), counsel.code, g.phone(counsel),
             g.chance(40) ? g.phone(counsel) : QString(), g.chance(30) ? g.phone(counsel) : QString(),
             mailbox(counselName.mid(4), QStringLiteral("ugyved.example.hu")), notes.trimmed(), kezdet}));
        // Sub-numbers: the steps of the case so far.
        if (g.chance(60)) {
            const int steps = g.number(1, 4);
            QDate day = start;
            for (int k = 1; k <= steps; ++k) {
                day = g.later(day);
                // The sub-number extends the case number: the second step of 12/2023 is 12/2023/2.
                // With at most four steps only the first four texts are used; the modulo keeps the
                // index in range should the limit be raised.
                d.execute(db::Query(QStringLiteral("INSERT INTO alszamok (fougyszam, alugyszam, aldatum, almegjegyz) VALUES (?, ?, ?, ?)"),
                                    {ugyszam, QStringLiteral("%1/%2").arg(ugyszam).arg(k), dateText(day),
                                     QString::fromUtf8(kSteps[(k - 1) % std::size(kSteps)])}));
            }
        }
    }
}

// Uses no random draws, so partners can be added or removed without changing the clients and
// cases.
void partners(db::Database &d)
{
    for (const Partner &p : kPartners)
        d.execute(db::Query(QStringLiteral("INSERT INTO partner (pnev1, pnev2, porszag, pirsz, phely, putca, ptel1, pemail) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                            {QString::fromUtf8(p.pnev1), QString::fromUtf8(p.pnev2), QString::fromUtf8(p.porszag),
                             QString::fromUtf8(p.pirsz), QString::fromUtf8(p.phely), QString::fromUtf8(p.putca),
                             QString::fromUtf8(p.ptel1), QString::fromUtf8(p.pemail)}));
}

} // namespace

// Everything is written in one transaction, so a failure halfway leaves no partly filled office.
// It clears nothing first and expects the tables to be empty.
void fillDemoOffice(db::Database &d, const QString &adminPassword)
{
    const QList<Place> places = readPlaces();
    Generator g(places);
    d.beginTransaction();
    try {
        lists(d);
        for (const Place &p : places)
            d.execute(db::Query(QStringLiteral("INSERT INTO irsz (Orszag, Hely, IRSZ) VALUES (?, ?, ?)"), {p.country, p.place, p.code}));
        // The clients are inserted while the argument is evaluated, before cases() starts, so each
        // ugyfelkod refers to a row that is already there.
        cases(d, g, clients(d, g, 60), 150);
        partners(d);
        // Only the hash of the password is stored, so the caller has to pass on the plain text
        // itself. The twenty ones in felhjog grant every right.
        d.execute(db::Query(QStringLiteral("INSERT INTO felhasznalo (felhnev, loginnev, jelszo, felhnyelv, felhjog, alapugyv) "
                                           "VALUES (?, ?, ?, ?, ?, ?)"),
                            {QStringLiteral("Rendszergazda"), QStringLiteral("ADMIN"), db::hashPassword(adminPassword), 1,
                             QString(20, QLatin1Char('1')), QString::fromUtf8(kLawyers[0])}));
        d.commit();
    } catch (...) {
        // Catches exceptions of all kinds, undoes the rows written so far and passes the same
        // exception on to the caller.
        d.rollback();
        throw;
    }
}

// Draws from the system's generator and not from the seeded one, so each call gives a new
// password.
QString demoPassword()
{
    // No letters that read alike (0 and O, 1, l and I).
    static const char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    for (int i = 0; i < 12; ++i) {
        // A dash goes before the fifth and the ninth character, giving three groups of four, 14
        // characters in all.
        if (i == 4 || i == 8)
            out += QLatin1Char('-');
        // One is taken off the size for the closing null of the literal, which must not end up in
        // a password.
        out += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(quint32(sizeof kAlphabet - 1))]);
    }
    return out;
}

} // namespace tools

/*
 * Generates Hungarian clients, cases and partners from constant word tables and inserts them
 * through the raw SQLite handle. fillOffice and fillPartners each hand a lambda to
 * inOneTransaction, which commits when the lambda returns and rolls back when it throws. Inside,
 * addPeople and the case loop prepare one INSERT as a Statement, then bind and run it for each
 * row. One seeded generator is passed by reference through the helpers, so each draw shifts the
 * values that later draws give. Clients go in before cases, because a case stores the key of a
 * client.
 */
#include "FillOffice.h"

#include "Database.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <algorithm>
#include <functional>
#include <numeric>
#include <sqlite3.h>
#include <vector>

namespace tools {

namespace {

// These bytes are bound to SQLite unconverted, as UTF-8, so the source must stay UTF-8. Adding,
// removing or reordering entries in the word tables changes the rows that a given seed yields.
const char *const kSurnames[] = {
    "Nagy",    "Kovács",  "Tóth",     "Szabó",   "Horváth", "Varga",   "Kiss",     "Molnár",  "Németh",   "Farkas",
    "Balogh",  "Papp",    "Takács",   "Juhász",  "Lakatos", "Mészáros", "Oláh",    "Simon",   "Rácz",     "Fekete",
    "Szilágyi", "Török",  "Fehér",    "Balázs",  "Gál",     "Kis",     "Szűcs",    "Kocsis",  "Pintér",   "Fodor",
    "Szalai",  "Sipos",   "Magyar",   "Lukács",  "Gulyás",  "Bíró",    "Király",   "László",  "Katona",   "Jakab",
    "Sándor",  "Boros",   "Fazekas",  "Kelemen", "Antal",   "Orosz",   "Somogyi",  "Fülöp",   "Veres",    "Vincze",
    "Hegedűs", "Budai",   "Deák",     "Bálint",  "Pál",     "Illés",   "Vass",     "Szőke",   "Fábián",   "Vörös",
    "Lengyel", "Bognár",  "Bodnár",   "Jónás",   "Hajdu",   "Halász",  "Máté",     "Székely", "Gáspár",   "Kozma",
    "Pásztor", "Bakos",   "Dudás",    "Major",   "Hegyi",   "Virág",   "Orbán",    "Barta",   "Csonka",   "Csizmadia",
    "Szekeres", "Cseh",   "Ács",      "Zsigmond", "Dobos",  "Ódor",    "Ősz",      "Üveges",  "Erdős",    "Élő",
};

const char *const kGivenNames[] = {
    "László", "István", "József",    "János",   "Zoltán", "Sándor", "Ferenc",  "Gábor",   "Attila", "Péter",
    "Tamás",  "Zsolt",  "Tibor",     "András",  "Csaba",  "Imre",   "Lajos",   "György",  "Balázs", "Róbert",
    "Mária",  "Erzsébet", "Katalin", "Éva",     "Ilona",  "Anna",   "Zsuzsanna", "Margit", "Judit",  "Ágnes",
    "Andrea", "Erika",  "Krisztina", "Ildikó",  "Eszter", "Gyöngyi", "Ödön",   "Örs",     "Orsolya", "Dóra",
};

const char *const kFirmWords[] = {"Duna", "Tisza", "Alföld", "Pannon", "Mátra", "Bakony", "Hungária", "Kárpát",
                                  "Balaton", "Zempléni", "Őrség", "Vértes", "Dráva", "Csepel", "Rába"};
const char *const kFirmTrades[] = {"Építő", "Kereskedelmi", "Szállítmányozó", "Ingatlan", "Agrár", "Informatikai",
                                   "Vendéglátó", "Gépipari", "Tanácsadó", "Nyomdaipari"};
const char *const kFirmForms[] = {"Kft.", "Bt.", "Zrt.", "Kkt."};

// Country, city and postal code are picked as one entry, so they match each other within a row
// unless a column is left empty.
struct Place {
    const char *country, *city, *postalCode;
};
const Place kPlaces[] = {
    {"Magyarország", "Budapest", "1011"},      {"Magyarország", "Budapest", "1052"},
    {"Magyarország", "Budapest", "1073"},      {"Magyarország", "Budapest", "1117"},
    {"Magyarország", "Budapest", "1136"},      {"Magyarország", "Budapest", "1239"},
    {"Magyarország", "Debrecen", "4024"},      {"Magyarország", "Szeged", "6720"},
    {"Magyarország", "Miskolc", "3525"},       {"Magyarország", "Pécs", "7621"},
    {"Magyarország", "Győr", "9021"},          {"Magyarország", "Nyíregyháza", "4400"},
    {"Magyarország", "Kecskemét", "6000"},     {"Magyarország", "Székesfehérvár", "8000"},
    {"Magyarország", "Szombathely", "9700"},   {"Magyarország", "Szolnok", "5000"},
    {"Magyarország", "Tatabánya", "2800"},     {"Magyarország", "Kaposvár", "7400"},
    {"Magyarország", "Érd", "2030"},           {"Magyarország", "Veszprém", "8200"},
    {"Magyarország", "Békéscsaba", "5600"},    {"Magyarország", "Zalaegerszeg", "8900"},
    {"Magyarország", "Sopron", "9400"},        {"Magyarország", "Eger", "3300"},
    {"Magyarország", "Hódmezővásárhely", "6800"}, {"Magyarország", "Esztergom", "2500"},
    {"Magyarország", "Gödöllő", "2100"},       {"Magyarország", "Őriszentpéter", "9941"},
    {"Ausztria", "Wien", "1010"},              {"Ausztria", "Graz", "8010"},
    {"Németország", "München", "80331"},       {"Szlovákia", "Komárno", "94501"},
};

const char *const kStreets[] = {"Kossuth Lajos utca", "Petőfi Sándor utca", "Rákóczi út", "Ady Endre utca",
                                "Dózsa György út", "Széchenyi tér", "Arany János utca", "Bajcsy-Zsilinszky út",
                                "Fő utca", "Béke utca", "Szabadság tér", "Jókai Mór utca", "Táncsics Mihály utca",
                                "Kölcsey Ferenc utca", "Hunyadi János utca", "Vörösmarty utca", "Deák Ferenc tér",
                                "Andrássy út", "Üllői út", "Váci út", "Öntöde utca", "Ősz utca"};

const char *const kCaseTypes[] = {"Polgári peres", "Büntető", "Munkaügyi", "Családjogi", "Ingatlan", "Cégügy",
                                  "Végrehajtás", "Közigazgatási", "Hagyatéki", "Szerződés"};
const char *const kLawyers[] = {"Dr. Kovács Péter", "Dr. Szabó Éva", "Dr. Tóth Gábor", "Dr. Ökrös Anna",
                                "Dr. Nagy Zsolt"};

// The array is taken by reference so that its length N is deduced; bounded(N) excludes N, which
// keeps the index within 0 to N - 1. An entry added to a table needs no other change.
template <class T, size_t N> const T &pick(QRandomGenerator &r, const T (&a)[N])
{
    return a[r.bounded(static_cast<quint32>(N))];
}

// Owns one prepared statement for use over many rows. Copying is deleted because two owners would
// finalize the same handle. The connection must outlive the object.
class Statement {
public:
    Statement(sqlite3 *h, const char *sql) : m_h(h)
    {
        // When preparing fails SQLite leaves the handle null, so throwing from the constructor,
        // which skips the destructor, leaks nothing.
        if (sqlite3_prepare_v2(h, sql, -1, &m_s, nullptr) != SQLITE_OK)
            fail();
    }
    ~Statement() { sqlite3_finalize(m_s); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Null for a null text.
    void text(int i, const QByteArray &v)
    {
        // A null QByteArray becomes SQL NULL, while an empty one that is not null is stored as an
        // empty text. Parameter numbers start at 1. SQLITE_TRANSIENT makes SQLite copy the bytes
        // at once, which is needed because callers pass temporaries that are gone before run().
        if (v.isNull())
            sqlite3_bind_null(m_s, i);
        else
            sqlite3_bind_text(m_s, i, v.constData(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    void whole(int i, qint64 v) { sqlite3_bind_int64(m_s, i, v); }
    void run()
    {
        // Suits only statements that return no rows: a row would give SQLITE_ROW and be reported
        // as a failure.
        if (sqlite3_step(m_s) != SQLITE_DONE)
            fail();
        // Readies the statement for the next row but keeps the old bindings, so callers bind every
        // parameter again for each row, nulls included.
        sqlite3_reset(m_s);
    }

private:
    [[noreturn]] void fail()
    {
        // The message belongs to the connection's latest call, so it has to be read before
        // anything else uses the handle.
        throw db::DbError(db::ErrorCode::General, QString::fromUtf8(sqlite3_errmsg(m_h)));
    }
    sqlite3 *m_h;
    sqlite3_stmt *m_s = nullptr;
};

QByteArray personName(QRandomGenerator &r)
{
    return QByteArray(pick(r, kSurnames)) + ' ' + pick(r, kGivenNames);
}

QByteArray firmName(QRandomGenerator &r)
{
    return QByteArray(pick(r, kFirmWords)) + ' ' + pick(r, kFirmTrades) + ' ' + pick(r, kFirmForms);
}

// Gives texts such as "2019.03.07". The zero padding makes text order the same as date order, and
// stopping at day 28 keeps the date valid in every month.
QByteArray date(int year, QRandomGenerator &r)
{
    return QByteArray::number(year) + '.' + QByteArray::number(1 + r.bounded(12)).rightJustified(2, '0') + '.' +
           QByteArray::number(1 + r.bounded(28)).rightJustified(2, '0');
}

// One row in a few hundred leaves a searched column empty.
QByteArray sometimesNull(QRandomGenerator &r, const QByteArray &v)
{
    return r.bounded(400) == 0 ? QByteArray() : v;
}

void exec(sqlite3 *h, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is copied before sqlite3_free releases it; throwing first would leak it.
        const QString text = QString::fromUtf8(err ? err : "error");
        sqlite3_free(err);
        throw db::DbError(db::ErrorCode::General, text);
    }
}

// Clients ('u') or partners ('p'): their columns differ by the first letter. One in five
// is a firm, its representative in the second name.
void addPeople(sqlite3 *h, QRandomGenerator &r, int count, char prefix)
{
    const bool clients = prefix == 'u';
    QByteArray sql = "INSERT INTO ";
    sql += clients ? "ugyfelek" : "partner";
    sql += " (";
    // The prefix turns "nev1" into "unev1" or "pnev1". These eight columns match parameters 1 to 8
    // below, so their order and the binding order must change together.
    for (const char *c : {"nev1", "nev2", "orszag", "irsz", "hely", "utca", "tel1", "email"})
        sql += prefix + QByteArray(c) + ", ";
    sql += clients ? "ucegprivat) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)" : "ptel2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
    Statement row(h, sql.constData());
    for (int i = 0; i < count; ++i) {
        const bool firm = r.bounded(5) == 0;
        const Place &p = pick(r, kPlaces);
        row.text(1, firm ? firmName(r) : personName(r));
        // A person gets NULL here, bound explicitly because the previous row's representative
        // would otherwise remain.
        row.text(2, firm ? QByteArray("képv.: ") + personName(r) : QByteArray());
        row.text(3, sometimesNull(r, p.country));
        row.text(4, sometimesNull(r, p.postalCode));
        row.text(5, sometimesNull(r, p.city));
        row.text(6, sometimesNull(r, QByteArray(pick(r, kStreets)) + ' ' + QByteArray::number(1 + r.bounded(120)) + '.'));
        row.text(7, "+36 " + QByteArray::number(20 + r.bounded(60)) + ' ' + QByteArray::number(1000000 + r.bounded(8999999)));
        row.text(8, r.bounded(3) == 0 ? QByteArray()
                                      : QByteArray(clients ? "ugyfel" : "partner") + QByteArray::number(i) + "@example.hu");
        // The ninth column differs by table: for clients a flag, 1 for a firm and 0 for a person;
        // for partners a second telephone number, left NULL about half the time.
        if (clients)
            row.whole(9, firm ? 1 : 0);
        else
            row.text(9, r.bounded(2) == 0 ? QByteArray() : "+36 1 " + QByteArray::number(1000000 + r.bounded(8999999)));
        row.run();
    }
}

// The rows go in through the database's own connection, all in one transaction.
void inOneTransaction(db::Database &d, const std::function<void(sqlite3 *)> &fill)
{
    sqlite3 *h = d.handle();
    if (!h)
        throw db::DbError(db::ErrorCode::General, QStringLiteral("The database is not open."));
    // BEGIN stays outside the try block, so when it fails no ROLLBACK is sent for a transaction
    // that this call did not start.
    exec(h, "BEGIN");
    try {
        fill(h);
        exec(h, "COMMIT");
    } catch (...) {
        // Calls SQLite directly rather than exec(), whose exception on a failed rollback would
        // replace the one that explains the original failure.
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

} // namespace

void fillOffice(db::Database &d, int clients, int cases, quint32 seed)
{
    QRandomGenerator r(seed);
    inOneTransaction(d, [&](sqlite3 *h) {
        qint64 firstKey = 1;
        {
            sqlite3_stmt *s = nullptr;
            // Must run before addPeople, while the highest key is still that of the older clients.
            // With a highest key of 40 this gives 41; in an empty table coalesce turns the NULL
            // maximum into 0 and gives 1.
            if (sqlite3_prepare_v2(h, "SELECT coalesce(max(ukod), 0) + 1 FROM ugyfelek", -1, &s, nullptr) == SQLITE_OK &&
                sqlite3_step(s) == SQLITE_ROW)
                firstKey = sqlite3_column_int64(s, 0);
            sqlite3_finalize(s);
        }
        addPeople(h, r, clients, 'u');

        // Case numbers "n/year", unique, stored in a shuffled order.
        std::vector<int> order(static_cast<size_t>(cases));
        std::iota(order.begin(), order.end(), 0);
        // Shuffling the indexes changes only the order of insertion: the set of case numbers
        // depends on the count alone.
        std::shuffle(order.begin(), order.end(), r);
        Statement ugy(h, "INSERT INTO ugyek (ugyszam, ugyfelkod, ugytipus, ugyved, kezdet, zaras, megjegyzes, ellnev, "
                         "ellorszag, ellhely, ellutca, ellirsz, ellugyvnev) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        constexpr int kYears = 31;
        for (int i : order) {
            // Index 100 gives year 1995 + 7 = 2002 and number 3 + 1 = 4, so "4/2002". Two indexes
            // with the same year differ by a multiple of 31 and so get different numbers. The
            // years run from 1995 to 2025.
            const int year = 1995 + i % kYears;
            const int number = i / kYears + 1;
            const Place &p = pick(r, kPlaces);
            ugy.text(1, QByteArray::number(number) + '/' + QByteArray::number(year));
            // One case in five hundred names a client that is not stored.
            const qint64 owner = clients > 0 && r.bounded(500) != 0 ? firstKey + r.bounded(clients) : 0;
            ugy.whole(2, owner);
            ugy.text(3, sometimesNull(r, pick(r, kCaseTypes)));
            ugy.text(4, pick(r, kLawyers));
            ugy.text(5, r.bounded(200) == 0 ? QByteArray(" ") : date(year, r));
            // About two cases in three have no closing date, stored as a single space rather than
            // NULL. Otherwise the closing year is the one after the start, capped at 2025, the
            // last year generated.
            ugy.text(6, r.bounded(3) == 0 ? date(std::min(year + 1, 2025), r) : QByteArray(" "));
            ugy.text(7, r.bounded(4) == 0 ? QByteArray("Határidő: ") + date(year, r) : QByteArray());
            ugy.text(8, sometimesNull(r, r.bounded(3) == 0 ? firmName(r) : personName(r)));
            ugy.text(9, p.country);
            ugy.text(10, p.city);
            ugy.text(11, QByteArray(pick(r, kStreets)) + ' ' + QByteArray::number(1 + r.bounded(120)) + '.');
            ugy.text(12, p.postalCode);
            ugy.text(13, "Dr. " + personName(r));
            ugy.run();
        }
    });
}

void fillPartners(db::Database &d, int partners, quint32 seed)
{
    QRandomGenerator r(seed);
    // No key is looked up first, since nothing inserted here refers to a partner.
    inOneTransaction(d, [&](sqlite3 *h) { addPeople(h, r, partners, 'p'); });
}

} // namespace tools

/*
 * Drives the search window Keres, called the hub here, from the main menu with simulated keys and
 * clicks, and checks its lists, layout, record windows and reports of database errors. HubOffice
 * writes the clients and cases into the database before the main menu starts; a test then opens
 * the hub for clients (1) or cases (2), searches, and reads the grid back with shown(). Activating
 * the hub empties its boxes and lists every row, while a search puts conditions on the fields, so
 * the same empty boxes can give two different lists. After a window is closed, settle() has to run
 * before its absence can be checked.
 */
#include "BusyWait.h"
#include "CasesWindows.h"
#include "Captions.h"
#include "DatabaseErrors.h"
#include "DatabaseOpen.h"
#include "Frame.h"
#include "Keres.h"
#include "QueryModel.h"
#include "TestOffice.h"
#include "Ugyfelek.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <functional>

using test::TestOffice;

namespace {

// kClients fills this by position, so the order of the members has to match its rows.
struct Client {
    QString unev1, uorszag, uhely, uutca, uirsz; // a null QString is stored as Null
};

struct Case {
    QString ugyszam;
    int client; // index into the clients added, -1 for a client that is not stored
    QString ugytipus, ellnev, kezdet;
};

// Keeps Null and empty apart: a QString made from "" is not null and is stored as an empty text,
// which a search can find, while a Null drops the row from a search.
QVariant orNull(const QString &s)
{
    return s.isNull() ? QVariant() : QVariant(s);
}

// Types a text key by key. QTest::keyClicks takes Latin-1 alone; a key event carries
// any character, a pair of surrogates as one key.
void type(QWidget *w, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond 16 bits takes two code units and goes out as one key with both. A
        // high surrogate at the very end has no partner and is sent alone.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString key = text.mid(i, n);
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, key, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, key, Qt::NoModifier);
        // The loop adds one itself, so only the second unit of a pair is skipped here.
        i += n - 1;
    }
}

// kCases and several tests refer to these rows by index, and others count them, so a new client
// belongs at the end. A new name beginning with "k" would also change the lists that searches for
// that letter expect.
const QList<Client> kClients = {
    {"Kovács Anna", "Magyarország", "Budapest", "Fő utca 1.", "1011"},
    {"kovács Béla", "Magyarország", "Debrecen", "Piac utca 2.", "4024"},
    {"Köves Ödön", "Ausztria", "Wien", "Ring 3.", "1010"},
    {"O'Brien Kft.", "Írország", "Dublin", "O'Connell St. 4.", "D01"},
    {"Nagy Éva", "Magyarország", "Budapest", "Váci út 5.", "1052."},
    {"100% Bt.", "Magyarország", "Szeged", "Kárász utca 6.", "6720"},
    {"a_b Zrt.", "Magyarország", "Pécs", "Király utca 7.", "7621"},
    {"x'; DROP TABLE ugyfelek; --", "Magyarország", "Győr", "Baross út 8.", "9021"},
    {"*Csillag", "Magyarország", "Eger", "Dobó tér 9.", "3300"},
    {"שלום Ltd.", "Izrael", "תל אביב", "Dizengoff 10.", "61000"},
    {"Zoe\u0301 Kft.", "Franciaország", "Párizs", "Rue 11.", "75001"},
    {"Null Ország", QString(), "Budapest", "Fő utca 12.", "1011"},
    {"Null Irsz", "Magyarország", "Budapest", "Fő utca 13.", QString()},
    {"Üres Utca", "Magyarország", "Budapest", "", "1011"},
    {"\U0001D504rpád Bt.", "Magyarország", "Vác", "Fő tér 14.", "2600"},
};

// Client indexes as in kClients.
const QList<Case> kCases = {
    {"10/2019", 0, "Polgári", "Szabó Péter", "2019.03.15"},
    {"2/2019", 1, "Büntető", "Tóth Ilona", "2019.11.02"},
    {"10/2018", 4, "Polgári", "Kiss János", "2020.03.15"},
    {"abc", 2, "Munkaügyi", "Farkas Kft.", "2018.01.01"},
    {"12abc", 3, "Cégügy", "O'Neil Ltd.", " "},
    {"3/2020", -1, "Polgári", "Árva Pál", "2019.03.20"}, // its client is not stored
    {"4/2020", 5, "Polgári", QString(), "2019.03.21"},  // no opponent
    {"5/2020", 11, "Hagyatéki", "Vass Imre", "2019.05.05"},
};

// A started program whose main menu opens the hub; every right is granted unless a test
// takes one away. Client names are unique, so a list is told by its names.
struct HubOffice : TestOffice {
    core::Frame frame{program()};
    // The database keys of the stored clients, in the order of kClients, so clientKeys[2] belongs
    // to "Köves Ödön".
    QList<qint64> clientKeys;

    // The language is the number written to alapnyelv; layoutByMode passes 2 for German. The
    // function given as alter can change the database before any window reads it.
    explicit HubOffice(int language = 1, const std::function<void(db::Database &)> &alter = {})
    {
        {
            // The direct connection lives only in this block, so it is out of scope before the
            // main menu starts.
            auto d = openDirect();
            d->execute(db::Query("UPDATE parameterek SET kelllogon = 0, alapnyelv = ?", {language}));
            for (const Client &c : kClients) {
                d->execute(db::Query("INSERT INTO ugyfelek (unev1, uorszag, uhely, uutca, uirsz) VALUES (?, ?, ?, ?, ?)",
                                     {orNull(c.unev1), orNull(c.uorszag), orNull(c.uhely), orNull(c.uutca), orNull(c.uirsz)}));
                // Read directly after its own insert, since the next insert replaces the value.
                clientKeys << d->lastInsertId();
            }
            // The cases come after the clients because they need their keys. Index -1 is written
            // as 999999, a key that no client has, and such a case has nothing to join.
            for (const Case &c : kCases)
                d->execute(db::Query("INSERT INTO ugyek (ugyszam, ugyfelkod, ugytipus, ellnev, kezdet) VALUES (?, ?, ?, ?, ?)",
                                     {orNull(c.ugyszam), c.client < 0 ? 999999 : clientKeys.value(c.client), orNull(c.ugytipus),
                                      orNull(c.ellnev), orNull(c.kezdet)}));
            // Runs after all rows are in, so it can drop a column from the filled table or add
            // further rows to it.
            if (alter)
                alter(*d);
        }
        cases::registerWindows(frame);
        test::startMainMenu(frame);
        // Focus and activation checks mean nothing in an inactive frame. The macros of Qt Test can
        // only return from the function they stand in, so the constructor ends the whole run
        // instead.
        if (!test::makeActive(frame))
            qFatal("the frame did not become active");
    }

    // The main menu's "Ügyfelek" (mode 1) or "Ügyek" (mode 2).
    cases::Keres *open(int mode)
    {
        // The names of buttons repeat between windows: "g3" here is the menu's button for clients,
        // while "g3" in the hub runs the search.
        QTest::mouseClick(frame.mainMenu()->findChild<QPushButton *>(mode == 1 ? "g3" : "g4"), Qt::LeftButton);
        return hub();
    }
    // With false the frame answers null for a window that is not loaded instead of loading it.
    // box(), grid() and click() use the result unchecked, so they need an open hub.
    cases::Keres *hub() { return frame.window<cases::Keres>("Keres", false); }
    QLineEdit *box(const QString &name) { return hub()->findChild<QLineEdit *>(name); }
    QTableView *grid() { return hub()->findChild<QTableView *>("DataGrid1"); }
    db::QueryModel *model() { return qobject_cast<db::QueryModel *>(grid()->model()); }
    void click(const QString &button) { QTest::mouseClick(hub()->findChild<QPushButton *>(button), Qt::LeftButton); }
    // Closed windows are deleted later, by an event that no running event loop delivers here.
    // Sending these events by hand completes the closing.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Types into a search box and releases Enter there, as a user runs the search.
    void search(const QString &ker, const QString &text)
    {
        // The text is added to what the box already holds. Two searches in the same box therefore
        // need an activation of the hub between them, which empties it.
        type(box(ker), text);
        QTest::keyRelease(box(ker), Qt::Key_Return);
    }

    // The column the grid holds for a field, in the grid's order: rows scrolled into
    // view one after the other, as a user reads the whole list.
    QStringList shown(const QString &field)
    {
        db::QueryModel *m = model();
        // The model loads its rows in pages and rowCount() counts only those loaded, so everything
        // is fetched before the rows are read.
        while (m->canFetchMore())
            m->fetchMore();
        const int c = m->fieldIndex(field);
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->data(m->index(r, c)).toString();
        return out;
    }
    void doubleClickRow(int row)
    {
        QTableView *g = grid();
        int c = 0;
        // A hidden column has no area to click on. In the client list column 0, the key, is
        // hidden, so the click goes to the next one.
        while (g->isColumnHidden(c))
            ++c;
        // The rectangle is in coordinates of the viewport, which is why the clicks go there and
        // not to the table itself. The row has to be in view.
        const QRect r = g->visualRect(model()->index(row, c));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Guards against a main menu that does not exist before asking whether it is visible.
    bool menuVisible() { return frame.mainMenu() && frame.mainMenu()->isVisible(); }
    QMdiSubWindow *activeWindow() { return frame.area()->activeSubWindow(); }
};

// Works on its own copy of the list, so the caller's list stays whole. A name that is not in it is
// passed over.
QStringList without(QStringList list, const QStringList &gone)
{
    for (const QString &g : gone)
        list.removeAll(g);
    return list;
}

QStringList namesOf(const QList<Client> &clients)
{
    QStringList out;
    for (const Client &c : clients)
        out << c.unev1;
    return out;
}

} // namespace

// Each test builds its own HubOffice and with it fills the database anew. This lets one test drop
// a column or overwrite a page without any effect on the next.
class TestKeres : public QObject {
    Q_OBJECT
private slots:
    void menuHidesWhileTheHubIsOpen();
    void tabOrder();
    void layoutByMode_data();
    void layoutByMode();
    void activationListsEveryRowInItsOrder();
    void everyActivationStartsAfresh();
    void clientPrefixes_data();
    void clientPrefixes();
    void startDate_data();
    void startDate();
    void startDateMask_data();
    void startDateMask();
    void casePrefixes_data();
    void casePrefixes();
    void nullRule();
    void pastedLongText();
    void openingAClient();
    void openingACase();
    void openingOnAnEmptyList();
    void newRecordNeedsRightEight();
    void recordWindowKeepsTheListOfItsLoad();
    void databaseErrorIsShown();
    void lockedFileIsWaitedForOnce();
    void damagedDatabaseIsToldOnce();
    void modelPassesTheTester();
    void endOfALongList_data();
    void endOfALongList();
};

void TestKeres::menuHidesWhileTheHubIsOpen()
{
    HubOffice o;
    cases::Keres *hub = o.open(1);
    QVERIFY(hub);
    QVERIFY(!o.menuVisible());
    QVERIFY(hub->isVisible());
    // The hub is the content of an MDI subwindow; activation, frame and system menu belong to that
    // parent, not to the hub.
    auto *sub = qobject_cast<QMdiSubWindow *>(hub->parentWidget());
    QCOMPARE(o.activeWindow(), sub);
    QVERIFY(sub->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!sub->systemMenu());
    QCOMPARE(QApplication::focusWidget(), o.box("ker1"));

    o.click("g2");
    // Until the deferred deletion has run, hub() could still find the closed window.
    o.settle();
    QVERIFY(!o.hub());
    QVERIFY(o.menuVisible());
    QCOMPARE(o.activeWindow(), qobject_cast<QMdiSubWindow *>(o.frame.mainMenu()->parentWidget()));

    // Opened again for cases, the hub lists the cases.
    o.open(2);
    QVERIFY(!o.menuVisible());
    QCOMPARE(o.box("tipus")->text(), QStringLiteral("2"));
    QVERIFY(o.shown("ugyszam").contains("10/2019"));
}

void TestKeres::tabOrder()
{
    HubOffice o;
    o.open(1);
    // The first name is read before any Tab, so ten keys give eleven names. Each key goes to the
    // widget that has the focus at that moment, which makes the chain follow the real order.
    QStringList order{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, QStringList({"ker1", "ker2", "ker3", "ker4", "ker5", "g3", "g5", "g4", "g1", "g2", "DataGrid1"}));
}

void TestKeres::layoutByMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("headings");
    // Column widths are given in twips, 1440 to the inch, and converted for the grid before they
    // are compared, so the expected pixels follow the screen's resolution.
    QTest::addColumn<QList<int>>("twips");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("button");
    // In German, so that every heading is seen to come from the mode's caption row.
    QTest::newRow("clients") << 1 << "Mandanten" << QStringList{"unev1", "uorszag", "uirsz", "uhely", "uutca"}
                             << QStringList{"Name", "Land", "PLZ", "Ort", "Straße"} << QList<int>{3000, 1500, 700, 2500, 2200}
                             << QColor(255, 128, 0) << "Suchen";
    QTest::newRow("cases") << 2 << "Akten" << QStringList{"ugyszam", "unev1", "ugytipus", "kezdet", "ellnev"}
                           << QStringList{"Akten-Nr.", "Mandant", "Aktenart", "Beginn", "Gegner"}
                           << QList<int>{900, 2700, 2100, 1300, 2800} << QColor(0, 192, 192) << "Suchen";
}

void TestKeres::layoutByMode()
{
    QFETCH(int, mode);
    QFETCH(QString, title);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, headings);
    QFETCH(QList<int>, twips);
    QFETCH(QColor, colour);
    QFETCH(QString, button);
    HubOffice o(2);
    o.open(mode);
    QCOMPARE(o.box("sz1")->text(), title);
    QCOMPARE(ui::controlText(o.hub()->findChild<QWidget *>("g3")), button);

    // The shown columns, in the grid's order: exactly the mode's table, in the query's order.
    QTableView *g = o.grid();
    QHeaderView *h = g->horizontalHeader();
    QStringList visible, captions;
    QList<int> widths;
    // The loop runs over visual positions and translates each into the model's column, so the test
    // sees the order on the screen even if it differs from the query's.
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (g->isColumnHidden(c))
            continue;
        visible << o.model()->fieldNames().at(c);
        captions << o.model()->headerData(c, Qt::Horizontal).toString();
        widths << g->columnWidth(c);
    }
    QCOMPARE(visible, fields);
    QCOMPARE(captions, headings);
    QList<int> expectedWidths;
    for (int t : twips)
        expectedWidths << ui::twipsToPixelsX(t, g);
    QCOMPARE(widths, expectedWidths);
    QVERIFY(g->isColumnHidden(0) == (mode == 1)); // ukod is hidden, ugyszam shown

    QCOMPARE(o.hub()->palette().color(QPalette::Window), colour);
    QCOMPARE(o.box("sz1")->palette().color(QPalette::Base), colour);
}

void TestKeres::activationListsEveryRowInItsOrder()
{
    HubOffice o;
    o.open(1);
    // Hungarian order, letter case ignored, accents kept; Nulls in the filtered columns shown.
    const QStringList clients = o.shown("unev1");
    // Both clients with a Null are counted here, because activation lists without any condition.
    QCOMPARE(clients.size(), kClients.size());
    QVERIFY(clients.indexOf("Kovács Anna") < clients.indexOf("kovács Béla"));
    QVERIFY(clients.indexOf("kovács Béla") < clients.indexOf("Köves Ödön"));
    QVERIFY(clients.indexOf("Köves Ödön") < clients.indexOf("Nagy Éva"));
    QVERIFY(clients.contains("Null Ország") && clients.contains("Null Irsz"));
    o.click("g2");
    o.settle();

    o.open(2);
    // By the leading number of the case number, then by its text; a case without a stored client is left out.
    QCOMPARE(o.shown("ugyszam"), QStringList({"abc", "2/2019", "4/2020", "5/2020", "10/2018", "10/2019", "12abc"}));
    QCOMPARE(o.shown("unev1").at(1), QStringLiteral("kovács Béla"));
}

void TestKeres::everyActivationStartsAfresh()
{
    HubOffice o;
    o.open(1);
    o.search("ker1", "kov");
    QCOMPARE(o.shown("unev1"), QStringList({"Kovács Anna", "kovács Béla"}));
    // Typed into every other box, not searched yet.
    const QStringList typed{"Magyar", "Buda", "Fő", "10"};
    // The index is shifted by two because ker1 has been used for the search, so the texts go to
    // ker2 up to ker5.
    for (int i = 0; i < typed.size(); ++i)
        type(o.box(QStringLiteral("ker%1").arg(i + 2)), typed[i]);
    // Makes sure the boxes are really filled; without this the check for empty boxes further down
    // would prove nothing.
    for (int i = 0; i < typed.size(); ++i)
        QCOMPARE(o.box(QStringLiteral("ker%1").arg(i + 2))->text(), typed[i]);

    // Another window becomes active, then the user clicks back into the hub.
    auto *other = o.frame.addWindow(new QWidget);
    other->show();
    o.frame.area()->setActiveSubWindow(other);
    o.frame.area()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(o.hub()->parentWidget()));
    for (const char *ker : {"ker1", "ker2", "ker3", "ker4", "ker5"})
        QCOMPARE(o.box(ker)->text(), QString());
    QCOMPARE(o.shown("unev1").size(), kClients.size());
    // The list of an activation binds no values at all. A search binds ten even when its boxes are
    // empty, see newRecordNeedsRightEight.
    QCOMPARE(o.hub()->forrasQuery().params, QVariantList());
}

void TestKeres::clientPrefixes_data()
{
    QTest::addColumn<QStringList>("typed"); // ker1 ... ker5
    QTest::addColumn<QStringList>("found");
    // A search leaves out the two clients with a Null in a searched field, even when every box is
    // empty.
    const QStringList all = without(namesOf(kClients), {"Null Ország", "Null Irsz"});
    QTest::newRow("all boxes empty") << QStringList{} << all;
    // Letter case is ignored but accents count: "kov" finds both Kovács names and not "Köves
    // Ödön".
    QTest::newRow("lower-case first letter, accents kept") << QStringList{"kov"} << QStringList{"Kovács Anna", "kovács Béla"};
    QTest::newRow("accented letter, other case") << QStringList{"KÖ"} << QStringList{"Köves Ödön"};
    QTest::newRow("apostrophe") << QStringList{"o'b"} << QStringList{"O'Brien Kft."};
    QTest::newRow("apostrophe in the street") << QStringList{"", "", "", "O'C"} << QStringList{"O'Brien Kft."};
    QTest::newRow("statement after a quote") << QStringList{"x'; DROP TABLE ugyfelek; --"}
                                             << QStringList{"x'; DROP TABLE ugyfelek; --"};
    QTest::newRow("percent is no wildcard") << QStringList{"100%"} << QStringList{"100% Bt."};
    QTest::newRow("underscore is no wildcard") << QStringList{"a_"} << QStringList{"a_b Zrt."};
    QTest::newRow("star is no wildcard") << QStringList{"*"} << QStringList{"*Csillag"};
    QTest::newRow("right-to-left") << QStringList{"שלו"} << QStringList{"שלום Ltd."};
    QTest::newRow("right-to-left place") << QStringList{"", "", "תל"} << QStringList{"שלום Ltd."};
    QTest::newRow("character beyond 16 bits") << QStringList{"\U0001D504r"} << QStringList{"\U0001D504rpád Bt."};
    QTest::newRow("combining accent") << QStringList{"Zoe\u0301"} << QStringList{"Zoe\u0301 Kft."};
    QTest::newRow("whole name and more") << QStringList{"Nagy Éva "} << QStringList{};
    QTest::newRow("country") << QStringList{"", "AUSZ"} << QStringList{"Köves Ödön"};
    // The conditions of the boxes all have to hold: three names begin with "k", and only one of
    // these clients lives in Budapest.
    QTest::newRow("place and name together") << QStringList{"k", "", "budapest"} << QStringList{"Kovács Anna"};
    QTest::newRow("empty street is a value") << QStringList{"Üres"} << QStringList{"Üres Utca"};
    // "Null Ország" has the postal code 1011 as well, but its Null country keeps it out of any
    // search.
    QTest::newRow("postal code") << QStringList{"", "", "", "", "101"}
                                 << QStringList{"Köves Ödön", "Kovács Anna", "Üres Utca"};
    // No date preparation here: a closing point is a character like any other.
    QTest::newRow("postal code with a point") << QStringList{"", "", "", "", "1052."} << QStringList{"Nagy Éva"};
    QTest::newRow("postal code, point not in it") << QStringList{"", "", "", "", "1011."} << QStringList{};
    QTest::newRow("semicolon and keyword") << QStringList{"; SELECT"} << QStringList{};
}

void TestKeres::clientPrefixes()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, found);
    HubOffice o;
    o.open(1);
    for (int i = 0; i < typed.size(); ++i)
        type(o.box(QStringLiteral("ker%1").arg(i + 1)), typed[i]);
    o.click("g3");
    QStringList names = o.shown("unev1");
    names.sort();
    // Both lists are sorted because this test asks only which clients are found. Their order in
    // the grid is checked by activationListsEveryRowInItsOrder.
    found.sort();
    QCOMPARE(names, found);
    // What was typed stays as it was typed, and reached the database only as values.
    for (int i = 0; i < typed.size(); ++i)
        QCOMPARE(o.box(QStringLiteral("ker%1").arg(i + 1))->text(), typed[i]);
    // Each typed text has to appear among the bound values of the query, exactly as typed. Empty
    // boxes are left out of this check.
    for (const QString &t : typed)
        if (!t.isEmpty())
            QVERIFY(o.hub()->forrasQuery().params.contains(t));
    QVERIFY(o.boxes.shown.isEmpty());
    // The client table still has all its rows, so the text with the DROP statement was compared as
    // a value and not run.
    QCOMPARE(o.program().database()->select(db::Query("SELECT count(*) FROM ugyfelek")).rows.first().value(0).toInt(),
             kClients.size());
}

void TestKeres::startDate_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    // Cases of stored clients with an opponent: every case but "3/2020" and "4/2020".
    const QStringList all{"abc", "2/2019", "5/2020", "10/2018", "10/2019", "12abc"};
    // After a closing point or slash is taken off, the start date is compared only if 4, 7 or 10
    // characters remain: a year, a year and month, or a whole date. "2019." leaves "2019" and
    // matches by the stored date, not the case number, so "5/2020", begun on 2019.05.05, is found.
    QTest::newRow("year and a point") << "2019." << QStringList{"2/2019", "5/2020", "10/2019"};
    QTest::newRow("year") << "2019" << QStringList{"2/2019", "5/2020", "10/2019"};
    QTest::newRow("year and month, slash after") << "2019.03/" << QStringList{"10/2019"};
    QTest::newRow("leading blank and a point") << " 2019." << QStringList{"2/2019", "5/2020", "10/2019"};
    // The blanks around the text go together with the closing point, which leaves the seven
    // characters "2019.03".
    QTest::newRow("blanks around, point after") << "  2019.03 ." << QStringList{"10/2019"};
    QTest::newRow("whole date") << "2019.03.15" << QStringList{"10/2019"};
    QTest::newRow("whole date and a point") << "2020.03.15." << QStringList{"10/2018"};
    QTest::newRow("year and month") << "2018.01" << QStringList{"abc"};
    // Nine characters are neither a whole date nor a year and month, so the box adds no condition,
    // and even the case with a blank start date is listed.
    QTest::newRow("nine characters: no condition") << "2019.03.1" << all;
    QTest::newRow("six characters: no condition") << "2019.0" << all;
    QTest::newRow("a point alone: no condition") << "." << all;
    QTest::newRow("empty") << "" << all;
    // Seven characters do make a condition, but the stored dates have points, so a slash in the
    // middle matches none of them.
    QTest::newRow("slash inside finds nothing") << "2019/03" << QStringList{};
    QTest::newRow("leading blank without a point: five characters") << " 2019" << all;
}

// What the search makes of the box's text, however it got there: the typing mask keeps
// most of these forms from being typed, not from being in the box.
void TestKeres::startDate()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    HubOffice o;
    o.open(2);
    o.box("ker5")->setText(typed);
    // Only the release of Return is sent, which is enough to run the search on the text set above.
    QTest::keyRelease(o.box("ker5"), Qt::Key_Return);
    QStringList cases = o.shown("ugyszam");
    QCOMPARE(cases, found); // the list keeps its order
    QCOMPARE(o.box("ker5")->text(), typed);
}

void TestKeres::startDateMask_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("eight digits") << 2 << "20190315" << "2019.03.15";
    // After "2019" the mask adds a point and removes the one typed next. The same happens after
    // "03", so the extra points leave no trace.
    QTest::newRow("points typed after the mask's are taken back") << 2 << "2019..03..15" << "2019.03.15";
    QTest::newRow("letters go at once") << 2 << "2a0b19" << "2019.";
    QTest::newRow("client list: no mask") << 1 << "2a0b19" << "2a0b19";
}

// The start-date box of the case list shapes what is typed; the client list's fifth box
// is a postal code.
void TestKeres::startDateMask()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    HubOffice o;
    o.open(mode);
    type(o.box("ker5"), typed);
    QCOMPARE(o.box("ker5")->text(), shown);
    // Running the search must not reshape the text, neither the masked date nor the postal code.
    QTest::keyRelease(o.box("ker5"), Qt::Key_Return);
    QCOMPARE(o.box("ker5")->text(), shown);
}

void TestKeres::casePrefixes_data()
{
    QTest::addColumn<QString>("ker");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("case number") << "ker1" << "10/" << QStringList{"10/2018", "10/2019"};
    QTest::newRow("case number, letter case") << "ker1" << "ABC" << QStringList{"abc"};
    // The list keeps the order of the case numbers, so the case of "kovács Béla" stands before
    // that of "Kovács Anna".
    QTest::newRow("client name") << "ker2" << "KOVÁCS" << QStringList{"2/2019", "10/2019"};
    // "4/2020" is of this type too but has no opponent, and "3/2020" has no stored client, so
    // neither is found.
    QTest::newRow("case type") << "ker3" << "pol" << QStringList{"10/2018", "10/2019"};
    QTest::newRow("opponent with apostrophe") << "ker4" << "o'n" << QStringList{"12abc"};
    QTest::newRow("opponent, accents kept") << "ker4" << "Toth" << QStringList{};
}

void TestKeres::casePrefixes()
{
    QFETCH(QString, ker);
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    HubOffice o;
    o.open(2);
    o.search(ker, typed);
    QCOMPARE(o.shown("ugyszam"), found);
}

void TestKeres::nullRule()
{
    HubOffice o;
    o.open(1);
    QVERIFY(o.shown("unev1").contains("Null Ország"));
    // Nothing is typed: the release of Enter alone turns the full list into a search. A Null meets
    // no comparison, not even one with an empty prefix, so the two clients with a Null disappear.
    o.search("ker1", "");
    QCOMPARE(o.shown("unev1").size(), kClients.size() - 2);
    QVERIFY(!o.shown("unev1").contains("Null Ország"));
    QVERIFY(!o.shown("unev1").contains("Null Irsz"));
    // The same list after "Keresés" with every box empty.
    o.click("g3");
    QCOMPARE(o.shown("unev1").size(), kClients.size() - 2);
    o.click("g2");
    o.settle();

    o.open(2);
    QVERIFY(o.shown("ugyszam").contains("4/2020"));
    o.search("ker3", "");
    QVERIFY(!o.shown("ugyszam").contains("4/2020"));
    // Seven cases have a stored client, and "4/2020" with its Null opponent drops out, though the
    // search ran from the box for the case type.
    QCOMPARE(o.shown("ugyszam").size(), 6);
}

void TestKeres::pastedLongText()
{
    HubOffice o;
    o.open(1);
    // 9995 letters and the five characters after them make exactly 10 000, which is below the
    // length a QLineEdit accepts by default.
    const QString pasted = QString(9995, u'ő') + QStringLiteral("'; --");
    QGuiApplication::clipboard()->setText(pasted);
    o.box("ker1")->setFocus();
    QTest::keyClick(o.box("ker1"), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(o.box("ker1")->text(), pasted);
    // The Enter of the number pad is a key of its own in Qt. The other tests send Return, so both
    // keys are seen to run a search.
    QTest::keyRelease(o.box("ker1"), Qt::Key_Enter);
    QCOMPARE(o.shown("unev1"), QStringList());
    QVERIFY(o.boxes.shown.isEmpty());

    o.click("g2");
    o.settle();
    o.open(2);
    o.box("ker5")->setFocus();
    // The clipboard still holds the same long text from the first half of the test.
    QTest::keyClick(o.box("ker5"), Qt::Key_V, Qt::ControlModifier);
    QTest::keyRelease(o.box("ker5"), Qt::Key_Enter);
    QCOMPARE(o.shown("ugyszam").size(), 6); // no date condition for 10 000 characters
    QVERIFY(o.boxes.shown.isEmpty());
}

void TestKeres::openingAClient()
{
    HubOffice o;
    o.open(1);
    o.search("ker1", "kov");
    QVERIFY(o.grid()->isColumnHidden(0));

    // "Adatok" with no row chosen opens the first row.
    o.click("g4");
    // "jelzo" counts rows from 1, while ksorsz holds the key of the chosen record as a text.
    QCOMPARE(o.box("jelzo")->text(), QStringLiteral("1"));
    QCOMPARE(o.hub()->ksorsz(), QString::number(o.clientKeys[0]));
    auto *client = o.frame.window<cases::Ugyfelek>("Ugyfelek", false);
    QVERIFY(client && client->isVisible());
    QCOMPARE(o.activeWindow(), qobject_cast<QMdiSubWindow *>(client->parentWidget()));
    QVERIFY(o.hub()->isVisible()); // the hub stays under the record window

    // Back in the hub, a double-click opens the row it hits.
    o.frame.showWindow(o.hub());
    QCOMPARE(o.box("ker1")->text(), QString()); // the activation emptied the boxes
    o.search("ker1", "k");
    QCOMPARE(o.shown("unev1"), QStringList({"Kovács Anna", "kovács Béla", "Köves Ödön"}));
    // Row index 2 is the third row, "Köves Ödön", so "jelzo" has to read 3.
    o.doubleClickRow(2);
    QCOMPARE(o.box("jelzo")->text(), QStringLiteral("3"));
    QCOMPARE(o.hub()->ksorsz(), QString::number(o.clientKeys[2]));
    // The pointer from the first opening is used again: the loaded record window comes to the
    // front, and no second one is made.
    QCOMPARE(o.activeWindow(), qobject_cast<QMdiSubWindow *>(client->parentWidget()));
}

void TestKeres::openingACase()
{
    HubOffice o;
    o.open(2);
    // "abc" stands first in the case list, so row 1 is "2/2019". For cases ksorsz holds the case
    // number itself, not a database key.
    o.doubleClickRow(1);
    QCOMPARE(o.hub()->ksorsz(), QStringLiteral("2/2019"));
    QCOMPARE(o.box("jelzo")->text(), QStringLiteral("2"));
    auto *caseWindow = o.frame.window("Ugyek", false);
    QVERIFY(caseWindow && caseWindow->isVisible());
    QCOMPARE(o.activeWindow(), qobject_cast<QMdiSubWindow *>(caseWindow->parentWidget()));
    QCOMPARE(caseWindow->findChild<QLineEdit *>("ugyszam")->text(), QStringLiteral("2/2019"));
    QVERIFY(!o.frame.window("Ugyfelek", false));
}

void TestKeres::openingOnAnEmptyList()
{
    HubOffice o;
    o.open(1);
    // One client is opened first so that ksorsz has a value whose survival can be checked.
    o.doubleClickRow(0);
    const QString chosen = o.hub()->ksorsz();
    QVERIFY(!chosen.isEmpty());
    // The record window of the first opening has to be gone, or the last check could not tell that
    // the empty list opened none.
    o.frame.unloadWindow("Ugyfelek");
    o.settle();
    o.frame.showWindow(o.hub());

    o.search("ker1", "nincs ilyen");
    QCOMPARE(o.model()->rowCount(), 0);
    o.click("g4");
    // With no row to open, "jelzo" becomes -1 while the key chosen earlier stays as it was.
    QCOMPARE(o.box("jelzo")->text(), QStringLiteral("-1"));
    QCOMPARE(o.hub()->ksorsz(), chosen);
    QVERIFY(!o.frame.window("Ugyfelek", false));
}

void TestKeres::newRecordNeedsRightEight()
{
    HubOffice o;
    o.open(1);
    // The rights are characters counted from 0, so index 7 is the eighth; '0' takes the right away
    // and '1' grants it.
    o.program().state().aktjog[7] = QLatin1Char('0');
    o.search("ker1", "kov");
    // A copy of the query taken before the click. The refusal has to come before anything is
    // emptied or listed again, so box, query and rows must all be unchanged afterwards.
    const db::Query before = o.hub()->forrasQuery();
    o.click("g1");
    QCOMPARE(o.boxes.texts(), QStringList{core::uzenet(o.program(), "nincsjog")});
    QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::Information);
    QCOMPARE(o.box("ker1")->text(), QStringLiteral("kov"));
    QCOMPARE(o.hub()->forrasQuery(), before);
    QCOMPARE(o.shown("unev1"), QStringList({"Kovács Anna", "kovács Béla"}));
    QVERIFY(!o.frame.window("Ugyfelek", false));

    // With the right the boxes are emptied first: the record window loads on the empty search.
    o.program().state().aktjog[7] = QLatin1Char('1');
    QList<db::Query> loadedOn;
    // Replaces the registered window with one that notes the hub's query at the moment of loading.
    // Looking at the query only after the click would not show in which order emptying and loading
    // happened.
    o.frame.registerWindow("Ugyfelek", [&](core::Program &p, core::Frame &f) -> QWidget * {
        loadedOn << o.hub()->forrasQuery();
        return new cases::Ugyfelek(p, f);
    });
    o.click("g1");
    // The one message is still the refusal from before; the second click shows none.
    QCOMPARE(o.boxes.shown.size(), 1);
    QCOMPARE(o.box("ker1")->text(), QString());
    QCOMPARE(loadedOn.size(), 1);
    // Five boxes with a pair of values each. An empty box still gives 0 and an empty text, so this
    // is a search and leaves out the clients with a Null, unlike the list of an activation.
    QCOMPARE(loadedOn.first().params, QVariantList({0, "", 0, "", 0, "", 0, "", 0, ""}));
    QCOMPARE(o.shown("unev1").size(), kClients.size() - 2);
    auto *client = o.frame.window<cases::Ugyfelek>("Ugyfelek", false);
    QVERIFY(client && client->isVisible());
    QCOMPARE(o.activeWindow(), qobject_cast<QMdiSubWindow *>(client->parentWidget()));
}

void TestKeres::recordWindowKeepsTheListOfItsLoad()
{
    HubOffice o;
    QList<db::Query> loadedOn;
    // Every load adds the hub's current query to loadedOn, so the size of the list counts the
    // loads and its entries tell which list each one saw.
    o.frame.registerWindow("Ugyfelek", [&](core::Program &p, core::Frame &f) -> QWidget * {
        loadedOn << o.hub()->forrasQuery();
        return new cases::Ugyfelek(p, f);
    });
    o.open(1);
    o.search("ker1", "kov");
    const db::Query kov = o.hub()->forrasQuery();
    o.click("g4");
    QCOMPARE(loadedOn, QList<db::Query>{kov});
    QVERIFY(kov.params.contains(QStringLiteral("kov")));
    // The prefix travels as a bound value and never becomes part of the statement's text.
    QVERIFY(!kov.sql.contains(QStringLiteral("kov")));

    // A later search reaches the loaded window only when it is loaded again.
    o.frame.showWindow(o.hub());
    o.search("ker1", "nagy");
    o.click("g4");
    // The hub has chosen "Nagy Éva" by now, yet the count of loads stays at one: the window
    // already open was used again.
    QCOMPARE(o.hub()->ksorsz(), QString::number(o.clientKeys[4]));
    QCOMPARE(loadedOn.size(), 1);

    // Closing and opening the hub unloads the record window: it loads on the new list.
    o.click("g2");
    o.settle();
    QVERIFY(o.frame.window("Ugyfelek", false)); // open record windows stay open
    o.open(1);
    // Opening the hub unloads the record window, and the window is really gone only after its
    // deferred deletion has run.
    o.settle();
    QVERIFY(!o.frame.window("Ugyfelek", false));
    o.click("g4");
    QCOMPARE(loadedOn.size(), 2);
    QCOMPARE(loadedOn.last(), o.hub()->forrasQuery());
    // The hub was just opened and nothing searched, so the window loads on the full list, which
    // binds no values.
    QCOMPARE(loadedOn.last().params, QVariantList());
}

// A list the database cannot run is reported; the hub stays usable.
void TestKeres::databaseErrorIsShown()
{
    // The client list reads this column, so its query fails as soon as the hub is opened.
    HubOffice o(1, [](db::Database &d) { d.dropColumn("ugyfelek", "ufax"); });
    o.open(1);
    QCOMPARE(o.boxes.shown.size(), 1);
    QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::PlatformError);
    // Neither the column nor the statement reaches the user; both are in the log.
    const QString shown = o.boxes.shown.first().text;
    QVERIFY2(!shown.contains("ufax") && !shown.contains("SELECT") && shown.contains("hiba.txt"), qPrintable(shown));
    QVERIFY2(o.errorLog().contains("ufax") && o.errorLog().contains("SELECT"), qPrintable(o.errorLog()));
    QCOMPARE(o.model()->rowCount(), 0);
    o.click("g4");
    QCOMPARE(o.box("jelzo")->text(), QStringLiteral("-1"));
    o.search("ker1", "kov");
    // This kind of error is reported at each attempt, unlike a damaged database, which is told
    // once, see damagedDatabaseIsToldOnce.
    QCOMPARE(o.boxes.shown.size(), 2);
    o.click("g2");
    o.settle();
    QVERIFY(o.menuVisible());
}

// A search while another program holds the file: one wait, then the message in the
// user's language, and the typed prefix stays.
void TestKeres::lockedFileIsWaitedForOnce()
{
    HubOffice o;
    o.open(1);
    test::WaitBudget budget(300);
    {
        test::FileLock lock(o.databasePath());
        // The counter runs on for the whole program, so only the difference across this search
        // says anything.
        const int waits = db::busy::waitsBegun();
        o.search("ker1", "kov");
        QCOMPARE(db::busy::waitsBegun() - waits, 1);
        QCOMPARE(o.boxes.shown.size(), 1);
        const QString text = o.boxes.shown.first().text;
        QCOMPARE(text, core::dbErrorText(o.program(), db::DbError(db::ErrorCode::Locked, {})));
        QCOMPARE(o.box("ker1")->text(), QStringLiteral("kov"));
    }
    // The lock ended with the block. Return alone, with nothing typed again, finds the two names
    // and so proves that the prefix was still in the box.
    QTest::keyRelease(o.box("ker1"), Qt::Key_Return);
    QCOMPARE(o.shown("unev1"), QStringList({"Kovács Anna", "kovács Béla"}));
    QCOMPARE(o.boxes.shown.size(), 1);
}

// Every list read of a damaged table fails alike: the user is told once, each failure is logged,
// and the next open of the database tells again.
void TestKeres::damagedDatabaseIsToldOnce()
{
    HubOffice o;
    // Where the table begins has to be read while the file is still intact.
    const auto page = o.program().database()->select(
        db::Query("SELECT (SELECT rootpage FROM sqlite_master WHERE name = 'ugyfelek'), (SELECT page_size FROM pragma_page_size)"));
    const qint64 root = page.rows.first().value(0).toLongLong();
    const qint64 size = page.rows.first().value(1).toLongLong();
    {
        QFile f(o.databasePath());
        QVERIFY(f.open(QIODevice::ReadWrite));
        // SQLite numbers its pages from 1, so page n starts at (n - 1) times the page size: page 5
        // with 4096 bytes a page would start at byte 16384.
        QVERIFY(f.seek((root - 1) * size));
        // Overwrites the table's whole root page. The file object ends with this block, which
        // writes everything out before the database is opened again.
        f.write(QByteArray(size, '\xff'));
    }
    // Opening succeeds in spite of the ruined page; the damage shows only when a list reads the
    // table.
    QCOMPARE(core::adatmegnyit(o.program()), core::OpenResult::Opened);
    auto logLines = [&] { return o.errorLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); };

    o.open(1);
    QCOMPARE(o.boxes.shown.size(), 1);
    QVERIFY2(o.boxes.shown.first().text.startsWith(QStringLiteral("Az adatbázis megsérült")), qPrintable(o.boxes.shown.first().text));
    o.search("ker1", "kov");
    o.search("ker2", "Magyar");
    QCOMPARE(o.boxes.shown.size(), 1);
    // Three reads failed, one on opening the hub and one for each search. Each has its line in the
    // log although only the first showed a message.
    QCOMPARE(logLines().size(), 3);
    QVERIFY2(logLines().last().contains(" ** Modul: Keres ** Helye: forras ** Hiba: 3049 "), qPrintable(logLines().last()));

    // As after a restore: the windows are closed, the database opened again.
    o.click("g2");
    o.settle();
    QCOMPARE(core::adatmegnyit(o.program()), core::OpenResult::Opened);
    o.open(1);
    // Opening the database again lets the message appear once more, so the total rises from one to
    // two.
    QCOMPARE(o.boxes.shown.size(), 2);
}

void TestKeres::modelPassesTheTester()
{
    HubOffice o;
    o.open(2);
    // From here on the tester watches each signal and change of the model and turns an
    // inconsistency into a failure of this test, without further checks here.
    QAbstractItemModelTester tester(o.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    o.search("ker2", "k");
    // The "k" in ker2 still applies, and no such case number begins with "x", so the model goes
    // from some rows to none. The activation below then fills it again with all seven cases.
    o.search("ker1", "x");
    auto *other = o.frame.addWindow(new QWidget);
    other->show();
    o.frame.area()->setActiveSubWindow(other);
    o.frame.showWindow(o.hub());
    QCOMPARE(o.shown("ugyszam").size(), 7);
}

void TestKeres::endOfALongList_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("byKeys"); // Ctrl+End, else the scroll bar dragged to its bottom
    QTest::newRow("clients, Ctrl+End") << 1 << true;
    QTest::newRow("clients, scroll bar") << 1 << false;
    QTest::newRow("cases, Ctrl+End") << 2 << true;
    QTest::newRow("cases, scroll bar") << 2 << false;
}

// A list of many pages: once counted beside the window, its end is one gesture away.
void TestKeres::endOfALongList()
{
    QFETCH(int, mode);
    QFETCH(bool, byKeys);
    HubOffice o(1, [](db::Database &d) {
        // One transaction around 3000 inserts, because SQLite would otherwise commit each of them
        // on its own, which is far slower.
        d.beginTransaction();
        for (int i = 0; i < 1500; ++i) {
            // The number is padded to four digits, "Zz0000" to "Zz1499", so that the order of the
            // texts is also the order of the numbers.
            d.execute(db::Query("INSERT INTO ugyfelek (unev1, uorszag) VALUES (?, 'Magyarország')",
                                {QStringLiteral("Zz%1").arg(i, 4, 10, QLatin1Char('0'))}));
            // The key is that of the client inserted just before, so every new case has a stored
            // client and appears in the list.
            d.execute(db::Query("INSERT INTO ugyek (ugyszam, ugyfelkod) VALUES (?, ?)",
                                {QStringLiteral("%1/2030").arg(1000 + i), d.lastInsertId()}));
        }
        d.commit();
    });
    const QString field = mode == 1 ? QStringLiteral("unev1") : QStringLiteral("ugyszam");
    const QString sql = mode == 1 ? QStringLiteral("SELECT unev1 FROM ugyfelek ORDER BY unev1")
                                  : QStringLiteral("SELECT ugyszam FROM ugyek INNER JOIN ugyfelek ON ugyek.ugyfelkod = "
                                                   "ugyfelek.ukod ORDER BY val(ugyszam), ugyszam");
    // The expected order is read over a separate connection. The test therefore compares with the
    // database itself and needs no fixed last row.
    const auto rows = o.openDirect()->select(db::Query(sql)).rows;
    o.open(mode);
    QTableView *grid = o.grid();
    // Runs the event loop until the model has all its rows. Going to the end before that would
    // stop at the last row loaded so far.
    QTRY_VERIFY(!o.model()->canFetchMore());
    QCOMPARE(o.model()->rowCount(), rows.size());

    grid->setFocus();
    if (byKeys)
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    else
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    const int last = o.model()->rowCount() - 1;
    const QModelIndex end = o.model()->index(last, o.model()->fieldIndex(field));
    // Ctrl+End also moves the current row, while the scroll bar moves only the view, so the
    // current row is checked for the keys alone.
    if (byKeys)
        QCOMPARE(grid->currentIndex().row(), last);
    // The middle of the last row's cell has to lie inside the visible area, so one gesture has
    // really brought the end into view.
    QVERIFY(grid->viewport()->rect().contains(grid->visualRect(end).center()));
    QCOMPARE(end.data().toString(), rows.last().value(0).toString());
}

QTEST_MAIN(TestKeres)
#include "tst_keres.moc"

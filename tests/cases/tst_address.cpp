/*
 * Checks the lookups between postal code and place, in both directions, and the type-ahead of the
 * country box. Most tests work in the real client window with key presses; the last ones bind bare
 * widgets to an AddressEntry, so that the change flag and the error log can be inspected. The flag
 * runs through nearly everything: a change raises it, leaving the postal code box looks the code
 * up only while it is raised, and a finished register lookup lowers it.
 */
#include "AddressEntry.h"
#include "ClientOffice.h"
#include "ComboAutoComplete.h"
#include "DatabaseOpen.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QVBoxLayout>

using test::ClientOffice;

namespace {

// A new client in the client window, its country typed as given. The country list is
// empty unless a test fills it, so the type-ahead leaves the typed text as it is.
struct NewClient : ClientOffice {
    // The countries go in before the window opens, and the country is typed last because it needs
    // the open window. An empty country leaves the box untouched.
    explicit NewClient(const QString &country = {}, const QStringList &countries = {})
    {
        addCountries(countries);
        openNew();
        if (!country.isEmpty())
            type(orszag(), country);
    }
    QLineEdit *irsz() { return box("irsz"); }
    QLineEdit *hely() { return box("hely"); }
    // Types a postal code into the box and leaves it with Tab.
    void postalCode(const QString &code)
    {
        // The old code is selected so that the typed one replaces it. Typing counts as a change,
        // so the Tab that follows starts a lookup.
        focus(irsz());
        irsz()->selectAll();
        keys(irsz(), code);
        tab();
    }
    void backToPostalCode() { focus(irsz()); }
    // The user edits the place in between.
    void editPlace(const QString &text)
    {
        // The focus stays in the place box; a test goes on with backToPostalCode() and a Tab to
        // see whether the edit survives.
        focus(hely());
        hely()->selectAll();
        keys(hely(), text);
    }
};

// One address group on its own, bound as another window would bind it.
struct Group : QWidget {
    QComboBox orszag;
    QLineEdit irsz, hely;
    QListWidget helylista;
    explicit Group(QWidget *parent) : QWidget(parent)
    {
        orszag.setEditable(true);
        auto *l = new QVBoxLayout(this);
        for (QWidget *w : std::initializer_list<QWidget *>{&orszag, &irsz, &helylista, &hely})
            l->addWidget(w);
    }
    // The order here is country, code, place, list, unlike the layout above. The pointers lead to
    // members, so the group must outlive the entry bound to it.
    core::AddressBoxes boxes() { return {&orszag, &irsz, &hely, &helylista}; }
};

struct Groups : test::TestOffice {
    // Has three states: empty before any change, 1 after a change, 0 after a register lookup.
    // Declared before the widgets, it is destroyed after them.
    std::optional<int> modositott;
    QWidget host;
    // The host must be declared first, as it is the parent of both groups and deletes them.
    Group &window = *new Group(&host);
    Group &second = *new Group(&host); // the case window's second group shares the flag
    Groups()
    {
        if (core::adatmegnyit(program()) != core::OpenResult::Opened)
            qFatal("the test office does not open");
        auto *layout = new QVBoxLayout(&host);
        layout->addWidget(&window);
        layout->addWidget(&second);
        host.show();
        QApplication::setActiveWindow(&host);
        // Focus events need an active window, and the lookup depends on the postal code box losing
        // the focus.
        if (!QTest::qWaitForWindowActive(&host))
            qFatal("no active window");
    }
    void leavePostalCode(Group &g, const QString &code)
    {
        // Setting the text from code raises the flag just as typing does; the Tab then takes the
        // focus away and starts the lookup.
        g.irsz.setFocus(Qt::MouseFocusReason);
        g.irsz.setText(code);
        QTest::keyClick(&g.irsz, Qt::Key_Tab);
    }
    QString log() { return QString::fromUtf8(test::readFile(programFolder() + QStringLiteral("/hiba.txt"))); }
};

} // namespace

class TestAddress : public QObject {
    Q_OBJECT
private slots:
    void postalCodeToPlace_data();
    void postalCodeToPlace();
    void capitalKeepsTheFlagUpRegisterClearsIt();
    void freshWindowHasNoChange();
    void threePlacesOpenThePickList();
    void emptyCountryAsksForOneEachTime();
    void placeToPostalCode_data();
    void placeToPostalCode();
    void openingAStoredClientRaisesTheFlag();
    void typeAhead_data();
    void typeAhead();
    void editingKeysRunNoTypeAhead();
    void lockedCountryTakesNoTypeAhead();
    void failingRegister_data();
    void failingRegister();
    void groupsOfOneWindowShareTheFlag();
};

// "place" is what the place box holds after the code is left. Each row starts from the typed "Régi
// hely", so that text coming back means nothing was filled in.
void TestAddress::postalCodeToPlace_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("place");

    // The register holds other places for the capitals' codes, so the built-in rule shows.
    QTest::newRow("Budapest, the register not asked") << "Magyarország" << "1052" << "Budapest";
    QTest::newRow("Wien") << "Ausztria" << "1010" << "Wien";
    QTest::newRow("small letter: no capital, the register ignores case") << "magyarország" << "1052" << "Lipótváros";
    // Matching the stored "Magyarország" needs case folding beyond ASCII, as Á has to equal á.
    QTest::newRow("capital letters with accents") << "MAGYARORSZÁG" << "2000" << "Szentendre";
    QTest::newRow("Austria, not a 1") << "Ausztria" << "5020" << "Salzburg";
    QTest::newRow("unknown code keeps the place") << "Magyarország" << "9999" << "Régi hely";
    QTest::newRow("quotes are text") << "O'Land" << "1'2\"3" << "Idézőjel";
    QTest::newRow("a semicolon is text") << "X; DROP TABLE irsz; --" << "2000" << "Pontosvessző";
}

void TestAddress::postalCodeToPlace()
{
    QFETCH(QString, country);
    QFETCH(QString, code);
    QFETCH(QString, place);
    NewClient o(country);
    o.addPostalCode("Magyarország", "1052", "Lipótváros");
    o.addPostalCode("Ausztria", "1010", "Innere Stadt");
    o.addPostalCode("Magyarország", "2000", "Szentendre");
    o.addPostalCode("Ausztria", "5020", "Salzburg");
    o.addPostalCode("O'Land", "1'2\"3", "Idézőjel");
    o.addPostalCode("X; DROP TABLE irsz; --", "2000", "Pontosvessző");
    // The place is typed before the code. Leaving it with the code still empty runs the opposite
    // lookup, which finds no such place and changes nothing.
    o.type(o.hely(), "Régi hely");
    o.postalCode(code);
    QCOMPARE(o.hely()->text(), place);
    QVERIFY(o.helylista()->isHidden());
    QVERIFY(o.boxes.shown.isEmpty());
}

// Leaving the box a second time without retyping the code tells the two cases apart: "Budapest"
// returns over the user's "Máshol" because the flag is still up, whereas after a register lookup
// "Máshol" stays.
void TestAddress::capitalKeepsTheFlagUpRegisterClearsIt()
{
    NewClient o("Magyarország");
    o.addPostalCode("Magyarország", "2000", "Szentendre");
    o.postalCode("1052");
    QCOMPARE(o.hely()->text(), QStringLiteral("Budapest"));
    o.editPlace("Máshol");
    o.backToPostalCode();
    o.tab();
    QCOMPARE(o.hely()->text(), QStringLiteral("Budapest"));

    o.postalCode("2000");
    QCOMPARE(o.hely()->text(), QStringLiteral("Szentendre"));
    o.editPlace("Máshol");
    o.backToPostalCode();
    o.tab();
    QCOMPARE(o.hely()->text(), QStringLiteral("Máshol"));

    // A code the register does not know clears the flag too.
    o.postalCode("9999");
    QCOMPARE(o.hely()->text(), QStringLiteral("Máshol"));
    // The register now has a place for 9999, so a lookup would write "Később". The unchanged
    // "Máshol" proves that none ran.
    o.addPostalCode("Magyarország", "9999", "Később");
    o.backToPostalCode();
    o.tab();
    QCOMPARE(o.hely()->text(), QStringLiteral("Máshol"));
}

void TestAddress::freshWindowHasNoChange()
{
    // The flag is empty in a new window: passing through the empty box asks nothing.
    NewClient o;
    o.focus(o.irsz());
    o.tab();
    QCOMPARE(QApplication::focusWidget(), o.hely());
    // With no country given, a lookup would have shown the message asking for one, so no box means
    // no lookup.
    QVERIFY(o.boxes.shown.isEmpty());
}

void TestAddress::threePlacesOpenThePickList()
{
    NewClient o("Magyarország");
    o.addPostalCode("Magyarország", "2045", "Törökbálint");
    o.addPostalCode("Magyarország", "2045", "Tükörfalu");
    // Same code in another country: it must not be among the three places listed.
    o.addPostalCode("Ausztria", "2045", "Nem ez");
    o.addPostalCode("Magyarország", "2045", "Tárnok");
    o.postalCode("2045");
    QListWidget *list = o.helylista();
    QVERIFY(list->isVisible());
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(list->count(), 3);
    // The list keeps the order in which the places were added; sorted by name, "Tárnok" would come
    // first. Row 0 is written to the place box before the user picks anything.
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(o.hely()->text(), QStringLiteral("Törökbálint"));

    // The click goes to the viewport because visualItemRect gives viewport coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(o.hely()->text(), QStringLiteral("Tükörfalu"));

    o.tab();
    QCOMPARE(QApplication::focusWidget(), o.hely());
    QVERIFY(list->isHidden());
    QCOMPARE(o.hely()->text(), QStringLiteral("Tükörfalu"));

    // The next lookup empties the list before it fills it.
    o.addPostalCode("Magyarország", "2046", "Egyik");
    o.addPostalCode("Magyarország", "2046", "Másik");
    o.postalCode("2046");
    // Two matches are enough to open the list. Had the three places of 2045 stayed, the count
    // would be five.
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Egyik"));
    QCOMPARE(o.hely()->text(), QStringLiteral("Egyik"));
    // Shift+Tab from the list leads back to the postal code, and the list closes.
    o.tab(Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), o.irsz());
    QVERIFY(list->isHidden());
}

void TestAddress::emptyCountryAsksForOneEachTime()
{
    NewClient o;
    o.addPostalCode("Ausztria", "5020", "Salzburg");
    o.postalCode("5020");
    o.backToPostalCode();
    o.tab();
    // The code was typed once, but the missing country leaves the flag up, so the second pass asks
    // again.
    QCOMPARE(o.boxes.texts(), QStringList(2, o.message("nincsorsz")));
    QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::Information);
    QVERIFY(o.hely()->text().isEmpty());

    o.type(o.orszag(), "Ausztria");
    o.backToPostalCode();
    o.tab();
    // Once a country is there the same code is looked up without being retyped, and the box count
    // below stays at two.
    QCOMPARE(o.hely()->text(), QStringLiteral("Salzburg"));
    QCOMPARE(o.boxes.shown.size(), 2);
}

// "boxes" holds message names, which the test turns into texts with message(). In the row with
// 2001 the register knows 2000 for the place, yet a code already filled in is kept.
void TestAddress::placeToPostalCode_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("codeAfter");
    QTest::addColumn<QStringList>("boxes");

    const QStringList none;
    QTest::newRow("found") << "Magyarország" << "" << "Szentendre" << "2000" << none;
    QTest::newRow("small letters") << "magyarország" << "" << "szentendre" << "2000" << none;
    QTest::newRow("apostrophe") << "Magyarország" << "" << "Pest'erzsébet" << "1201" << none;
    QTest::newRow("not in the register") << "Magyarország" << "" << "Sehol" << "" << none;
    QTest::newRow("a code is there already") << "Magyarország" << "2001" << "Szentendre" << "2001" << none;
    QTest::newRow("no country") << "" << "" << "Szentendre" << "" << QStringList{"nincsorsz"};
}

void TestAddress::placeToPostalCode()
{
    QFETCH(QString, country);
    QFETCH(QString, code);
    QFETCH(QString, place);
    QFETCH(QString, codeAfter);
    QFETCH(QStringList, boxes);
    NewClient o(country);
    o.addPostalCode("Magyarország", "2000", "Szentendre");
    o.addPostalCode("Magyarország", "1201", "Pest'erzsébet");
    if (!code.isEmpty())
        o.postalCode(code);
    // Drops what the set-up may have shown, so that only messages from leaving the place box are
    // compared.
    o.boxes.shown.clear();
    o.type(o.hely(), place);
    o.tab();
    QCOMPARE(o.irsz()->text(), codeAfter);
    QStringList expected;
    for (const QString &k : boxes)
        expected << o.message(k.toLatin1().constData());
    QCOMPARE(o.boxes.texts(), expected);
    // Holds for every row: even after the message about the country, the focus goes on to the
    // street.
    QCOMPARE(QApplication::focusWidget(), o.box("utca"));
}

// Nothing is typed here. Filling the window raises the flag, so merely passing through the
// read-only postal code box replaces the stored "Régi" with the register's place.
void TestAddress::openingAStoredClientRaisesTheFlag()
{
    ClientOffice o;
    o.addPostalCode("Magyarország", "2000", "Szentendre");
    const qint64 ukod = o.addClient("Kiss Anna", {{"uorszag", "Magyarország"}, {"uirsz", "2000"}, {"uhely", "Régi"}});
    o.openClient(ukod);
    QLineEdit *irsz = o.box("irsz");
    QVERIFY(irsz->isReadOnly());
    o.focus(irsz);
    o.tab();
    QCOMPARE(o.box("hely")->text(), QStringLiteral("Szentendre"));
}

// "selected" is the completed rest, which the next key overwrites. "entry" is the row in the
// sorted list: "Ausztria" is 0 although it was added second, and -1 means no match.
void TestAddress::typeAhead_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("entry");

    QTest::newRow("m") << "m" << "Magyarország" << "agyarország" << 1;
    QTest::newRow("M") << "M" << "Magyarország" << "agyarország" << 1;
    QTest::newRow("a") << "a" << "Ausztria" << "usztria" << 0;
    QTest::newRow("ma") << "ma" << "Magyarország" << "gyarország" << 1;
    QTest::newRow("accented letter, case ignored") << "MAGYARORSZ\u00c1" << "Magyarország" << "g" << 1;
    // "m" completes to "Magyarország" with "agyarország" selected, and "x" then replaces that
    // selection. The capital M remains from the entry.
    QTest::newRow("no entry continues: both typed characters stay") << "mx" << "Mx" << "" << -1;
    QTest::newRow("nothing begins so") << "q" << "q" << "" << -1;
}

void TestAddress::typeAhead()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, selected);
    QFETCH(int, entry);
    NewClient o({}, {"Magyarország", "Ausztria"});
    core::LockableComboBox *c = o.orszag();
    QCOMPARE(c->count(), 2);
    o.focus(c);
    ClientOffice::keys(nullptr, keys);
    QCOMPARE(c->currentText(), shown);
    QCOMPARE(c->lineEdit()->selectedText(), selected);
    QCOMPARE(c->currentIndex(), entry);
    if (!selected.isEmpty())
        QCOMPARE(c->lineEdit()->selectionStart() + selected.size(), shown.size());
    // The first character opened the drop-down, which marks the entry found.
    QVERIFY(c->view()->isVisible());
    // An invalid index has row -1, so the comparison also covers the rows where nothing matches.
    QCOMPARE(c->view()->currentIndex().row(), entry);
    c->hidePopup();
}

void TestAddress::editingKeysRunNoTypeAhead()
{
    NewClient o({}, {"Magyarország", "Ausztria"});
    core::LockableComboBox *c = o.orszag();
    o.focus(c);
    ClientOffice::keys(nullptr, "m");
    QTest::keyClick(ClientOffice::keyboard(), Qt::Key_Backspace);
    // Backspace removes only the selected "agyarország". A type-ahead run on this key would have
    // put it straight back.
    QCOMPARE(c->currentText(), QStringLiteral("M"));
    QTest::keyClick(ClientOffice::keyboard(), Qt::Key_Left);
    QTest::keyClick(ClientOffice::keyboard(), Qt::Key_Delete);
    QCOMPARE(c->currentText(), QString());
    c->hidePopup();
    // Plain typing after a control key still completes.
    ClientOffice::keys(c, "a");
    QCOMPARE(c->currentText(), QStringLiteral("Ausztria"));
    c->hidePopup();
}

void TestAddress::lockedCountryTakesNoTypeAhead()
{
    ClientOffice o;
    o.addCountries({"Magyarország"});
    const qint64 ukod = o.addClient("Kiss Anna", {{"uorszag", "Ausztria"}});
    o.openClient(ukod);
    core::LockableComboBox *c = o.orszag();
    QVERIFY(c->isLocked());
    o.focus(c);
    // "m" would complete to "Magyarország", the one entry in the list, if the locked box accepted
    // it.
    ClientOffice::keys(c, "m");
    QCOMPARE(c->currentText(), QStringLiteral("Ausztria"));
    QVERIFY(!c->view()->isVisible());
}

void TestAddress::failingRegister_data()
{
    QTest::addColumn<bool>("logged");
    QTest::newRow("client window: the step is skipped") << false;
    QTest::newRow("case window's opponent: logged, the rule ends") << true;
}

// Both cases hit the same failing query and differ in whether an error log is given. Without one,
// only the failing step is skipped: the list is emptied and the flag lowered. With one, the rule
// stops at the failure, so the two old list items and the raised flag remain.
void TestAddress::failingRegister()
{
    QFETCH(bool, logged);
    Groups o;
    std::optional<core::AddressErrorLog> log;
    if (logged)
        log = core::AddressErrorLog{"UGYEK", "ellirsz_lostfocus", "Ellhely_lostfocus"};
    core::AddressEntry entry(o.program(), o.window.boxes(), o.modositott, nullptr, log);
    o.window.helylista.addItems({"Korábbi", "Lista"});
    o.window.orszag.setEditText("Magyarország");
    o.window.hely.setText("Marad");
    // Renaming the table once the database is open makes the lookup's query fail while the
    // connection still works.
    o.program().database()->execute(db::Query("ALTER TABLE irsz RENAME TO irsz_el"));

    o.leavePostalCode(o.window, "2000");
    QCOMPARE(o.window.hely.text(), QStringLiteral("Marad"));
    if (logged) {
        QCOMPARE(o.modositott, std::optional<int>(1));
        QCOMPARE(o.window.helylista.count(), 2);
        QVERIFY2(o.log().contains("UGYEK") && o.log().contains("ellirsz_lostfocus") && o.log().contains("irsz"),
                 qPrintable(o.log()));
    } else {
        QCOMPARE(o.modositott, std::optional<int>(0));
        QCOMPARE(o.window.helylista.count(), 0);
        QVERIFY(o.log().isEmpty());
    }
    QVERIFY(o.boxes.shown.isEmpty());
}

void TestAddress::groupsOfOneWindowShareTheFlag()
{
    Groups o;
    core::AddressEntry first(o.program(), o.window.boxes(), o.modositott, nullptr);
    core::AddressEntry second(o.program(), o.second.boxes(), o.modositott, nullptr);
    // Binding the two entries does not count as a change.
    QCOMPARE(o.modositott, std::nullopt);
    o.program().database()->execute(
        db::Query("INSERT INTO irsz (Orszag, IRSZ, Hely) VALUES ('Ausztria', '5020', 'Salzburg')"));
    o.second.orszag.setEditText("Ausztria");
    o.second.irsz.setText("5020");
    // Setting the second group's code above raised the flag, so it is lowered by hand. The lookup
    // below can then only be due to the change in the first group.
    o.modositott = 0;
    // A change in the first group lets the second group's box run its lookup.
    o.window.irsz.setText("7");
    QCOMPARE(o.modositott, std::optional<int>(1));
    o.second.irsz.setFocus(Qt::MouseFocusReason);
    QTest::keyClick(&o.second.irsz, Qt::Key_Tab);
    QCOMPARE(o.second.hely.text(), QStringLiteral("Salzburg"));
    // The second group's lookup lowers the flag for both groups.
    QCOMPARE(o.modositott, std::optional<int>(0));
}

// The test class with Q_OBJECT is defined in a source file, so the moc output has to be included
// after it.
QTEST_MAIN(TestAddress)
#include "tst_address.moc"

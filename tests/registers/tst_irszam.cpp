/*
 * Plays a user at the postal-code register with mouse clicks and keystrokes, then compares what
 * its boxes, buttons and grid show with the rows of the irsz table. Apart from the test that opens
 * the register through the menu, a test builds an Office, fills the tables through it and only
 * then puts a Window on top, so the register starts on prepared data. Window hides the widget
 * handling: it chooses by visible text, types into named boxes and condenses the state into short
 * strings. A second database connection stands for another workstation, and answers queued in the
 * Office's boxes decide what the register's questions get back.
 */
#include "Alap.h"
#include "BoxText.h"
#include "Captions.h"
#include "Frame.h"
#include "Irszam.h"
#include "QueryModel.h"
#include "RegistersWindows.h"
#include "StartedOffice.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// One character per right, '1' for granted. Right n sits at index n - 1, so right 8 is aktjog[7];
// a test refuses a right by putting '0' there.
const QString kAll = QString(20, QLatin1Char('1'));
// Has both an apostrophe, which would end a quoted literal in a statement glued together from
// text, and an accented letter, which must not compare equal to the plain one.
const QString kQuoted = QStringLiteral("Côte d'Ivoire");

struct Office : test::StartedOffice {
    Office()
    {
        registers::registerWindows(frame);
        // Everything is allowed to begin with, so a refusal in a test comes from the one right
        // that test took away.
        program().state().aktjog = kAll;
    }
    qint64 addCode(const QString &orszag, const QString &irsz, const QString &hely)
    {
        // The values are bound, not pasted into the statement, so a country with an apostrophe
        // goes in as it is. The key is read straight after, on the same connection, before another
        // insert can replace it.
        db().execute(db::Query("INSERT INTO irsz (Orszag, IRSZ, Hely) VALUES (?, ?, ?)", {orszag, irsz, hely}));
        return db().lastInsertId();
    }
    // Every row as "key:IRSZ:Hely:Orszag", in key order.
    QStringList rows()
    {
        QStringList out;
        // Key order puts a newly stored row last, which lets tests use first() and last(). The
        // four texts go in with one arg() call, so a "%1" inside a value is not filled in again. A
        // Null and an empty text both leave nothing between the colons.
        for (const QVariantList &r : db().select(db::Query("SELECT irszsorszam, IRSZ, Hely, Orszag FROM irsz ORDER BY irszsorszam")).rows)
            out << QStringLiteral("%1:%2:%3:%4").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString());
        return out;
    }
};

// The register shown and active, as the main menu leaves it.
struct Window {
    registers::Irszam w;
    // A Window holds on to the Office's program and frame, so it must be declared after the
    // Office; it is then destroyed first.
    explicit Window(Office &o) : w(o.program(), &o.frame)
    {
        w.show();
        // Qt reports no focus widget while no window of the program is active. Stopping the whole
        // run here is clearer than a row of puzzling focus failures later.
        if (!test::makeActive(w))
            qFatal("the postal-code register did not become active");
    }
    template <class T = QWidget> T *c(const char *name) { return test::child<T>(&w, name); }
    QLineEdit *box(const char *name) { return c<QLineEdit>(name); }
    QListWidget *countries() { return c<QListWidget>("orszlst"); }
    QTableView *grid() { return c<QTableView>("DataGrid2"); }
    // Sends mouse events instead of calling click(), so a disabled button ignores it just as it
    // would for a user.
    void click(const char *button) { QTest::mouseClick(c<QPushButton>(button), Qt::LeftButton); }
    void chooseCountry(const QString &name)
    {
        // The match is exact, letter case included. A name that is not listed ends the run, as the
        // remaining steps would work on no country or on the one chosen before.
        const QList<QListWidgetItem *> found = countries()->findItems(name, Qt::MatchExactly);
        if (found.isEmpty())
            qFatal("%s is not listed", qPrintable(name));
        // An item's rectangle is in viewport coordinates, so the click has to go to the viewport
        // and not to the list widget around it.
        QTest::mouseClick(countries()->viewport(), Qt::LeftButton, {}, countries()->visualItemRect(found.first()).center());
    }
    // The places the grid shows, in its order.
    QStringList places()
    {
        QStringList out;
        // The grid has no model until a country is chosen; that counts as showing no places.
        QAbstractItemModel *m = grid()->model();
        if (!m)
            return out;
        const int hely = w.gridModel()->fieldIndex(QStringLiteral("Hely"));
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->data(m->index(r, hely)).toString();
        return out;
    }
    void chooseRow(const QString &place)
    {
        // Takes the first row with this place, so a test that chooses by place needs distinct
        // ones. With no model places() is empty, the row is -1 and the run stops before the grid
        // is touched.
        const int row = places().indexOf(place);
        if (row < 0)
            qFatal("%s is not in the grid", qPrintable(place));
        const int hely = w.gridModel()->fieldIndex(QStringLiteral("Hely"));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {},
                          grid()->visualRect(grid()->model()->index(row, hely)).center());
    }
    void type(const char *name, const QString &text)
    {
        // The old text is removed with Backspace before typing. Typing over the selection would
        // not do for an empty text: no key would be pressed and the old text would stay.
        QLineEdit *e = box(name);
        e->setFocus(Qt::MouseFocusReason);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        test::typeKeys(e, text);
    }
    // "E" enabled, "d" disabled, for Új, Módosít, Ment, Töröl.
    QString buttons()
    {
        // At rest the result is "EEdE", with only saving disabled; while a new or modified row is
        // pending it is "ddEd", with only saving enabled.
        QString out;
        for (const char *b : {"g1", "g2", "g3", "g4"})
            out += c<QPushButton>(b)->isEnabled() ? QLatin1Char('E') : QLatin1Char('d');
        return out;
    }
    // True only when both boxes are read-only, so !locked() already holds when one of them is
    // open.
    bool locked() { return box("irsz")->isReadOnly() && box("hely")->isReadOnly(); }
    // Two empty boxes give "|", which is how the tests recognise cleared boxes.
    QString boxes() { return box("irsz")->text() + QLatin1Char('|') + box("hely")->text(); }
};

} // namespace

// Qt Test runs a slot once for each row its _data namesake adds. Every test builds its own Office,
// so none relies on another having run.
class TestIrszam : public QObject {
    Q_OBJECT
private slots:
    void opensFromTheMenu();
    void countryListsItsRows();
    void newModifySaveDelete();
    void newWithoutCountryTakesTheFirst();
    void emptyPlaceOrGridChoiceWritesNothing_data();
    void emptyPlaceOrGridChoiceWritesNothing();
    void chosenRowIsForgotten_data();
    void chosenRowIsForgotten();
    void rowIsFoundByItsKey();
    void changedOnAnotherWorkstation();
    void refusedRights_data();
    void refusedRights();
    void closing_data();
    void closing();
    void emptyCountryTable();
    void textsAreStoredAsTyped();
};

void TestIrszam::opensFromTheMenu()
{
    Office o;
    o.addCountries({"Magyarország", "Ausztria"});
    o.addCode("Magyarország", "1052", "Budapest");
    // A failed QVERIFY inside the lambda returns from the lambda alone. The flag is set on its
    // last line, so checking it afterwards also catches a script that never ran.
    bool checked = false;
    // The register's contents are checked from this script, while the dialog is up.
    o.dialogs.script = [&](QDialog &d) {
        auto &w = static_cast<registers::Irszam &>(d);
        QVERIFY(test::makeActive(w));
        QListWidget *list = w.findChild<QListWidget *>("orszlst");
        QStringList listed;
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        QCOMPARE(listed, (QStringList{"Magyarország", "Ausztria"})); // as the table holds them
        QCOMPARE(list->currentItem(), nullptr);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(w.findChild<QTableView *>("DataGrid2")->model(), nullptr); // empty until a country is chosen
        QCOMPARE(ui::controlText(w.findChild<QWidget *>("sz1")), QStringLiteral("Irányítószámok"));
        QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(w.findChild<QLineEdit *>("irsz")->isReadOnly());
        QVERIFY(!w.findChild<QPushButton *>("g3")->isEnabled());
        checked = true;
    };
    // Index 2 is the third right. Without it the button brings the refusal message and no dialog
    // is shown.
    o.program().state().aktjog[2] = QLatin1Char('0');
    o.frame.mainMenu()->press("g10");
    QCOMPARE(o.boxes.texts(), QStringList{o.message("nincsjog")});
    QVERIFY(o.dialogs.shown.isEmpty());

    o.program().state().aktjog = kAll;
    o.frame.mainMenu()->press("g10");
    QCOMPARE(o.dialogs.shown, QStringList{"irszam"});
    QVERIFY(checked);
    QVERIFY(o.frame.mainMenu()->parentWidget()->isVisible());
}

void TestIrszam::countryListsItsRows()
{
    Office o;
    o.addCountries({"Magyarország", kQuoted});
    o.addCode("Magyarország", "1052", "Budapest");
    o.addCode(kQuoted, "01", "Abidjan");
    o.addCode(QStringLiteral("CÔTE D'IVOIRE"), "02", "Yamoussoukro"); // the same country for the database
    o.addCode("Cote d'Ivoire", "03", "Bouaké");                       // another one: accents count
    Window w(o);
    // Attached before the first choice, so that it watches every refill of the model. gridModel()
    // already exists here, although the grid is not given a model until a country is chosen.
    QAbstractItemModelTester tester(w.w.gridModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);

    w.chooseCountry(kQuoted);
    // Four rows are stored and two come back: the spelling in capitals belongs to the chosen
    // country, the one without the accent does not.
    QCOMPARE(w.places(), (QStringList{"Abidjan", "Yamoussoukro"}));
    QCOMPARE(w.box("orszag")->text(), kQuoted);
    QVERIFY(w.box("orszag")->isHidden());

    // Headings from the label boxes; the key is hidden, the columns keep the table's order.
    db::QueryModel *m = w.w.gridModel();
    QCOMPARE(m->fieldNames(), (QStringList{"irszsorszam", "IRSZ", "Hely", "Orszag"}));
    QVERIFY(w.grid()->isColumnHidden(0));
    QStringList headings;
    // Starts at 1 because column 0 is the hidden key.
    for (int c = 1; c < 4; ++c)
        headings << m->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headings, (QStringList{"IRSZ", "Helység", "Ország"}));
    // Column 2 is Hely; its width is given as 2400 twips and converted for the screen of this
    // grid.
    QCOMPARE(w.grid()->columnWidth(2), ui::twipsToPixelsX(2400, w.grid()));

    w.chooseRow("Yamoussoukro");
    QCOMPARE(w.boxes(), QStringLiteral("02|Yamoussoukro"));
    // Another country must clear the boxes too, or they would go on showing a place that is no
    // longer in the list.
    w.chooseCountry("Magyarország");
    QCOMPARE(w.places(), QStringList{"Budapest"});
    QCOMPARE(w.boxes(), QStringLiteral("|"));
}

void TestIrszam::newModifySaveDelete()
{
    Office o;
    o.addCountries({"Ausztria", "Magyarország"});
    const qint64 bp = o.addCode("Magyarország", "1052", "Budapest");
    Window w(o);
    QCOMPARE(w.buttons(), QStringLiteral("EEdE"));
    QVERIFY(w.locked());
    w.chooseCountry("Magyarország");

    w.click("g1");
    QCOMPARE(w.buttons(), QStringLiteral("ddEd"));
    QVERIFY(!w.locked());
    QCOMPARE(QApplication::focusWidget(), w.box("irsz"));
    w.type("irsz", "6720");
    w.type("hely", "Szeged");
    w.click("g3");
    // The grid shows the new row without the country being chosen again, so the save itself has to
    // read the list anew.
    QCOMPARE(w.places(), (QStringList{"Budapest", "Szeged"}));
    QCOMPARE(w.boxes(), QStringLiteral("|"));
    QCOMPARE(w.buttons(), QStringLiteral("EEdE"));
    QVERIFY(!w.locked()); // left unlocked after a save
    const QStringList stored = o.rows();
    QCOMPARE(stored.size(), 2);
    // The new row has the higher key and so comes second. Its key is not known in advance, hence
    // the comparison of the ending alone.
    QVERIFY2(stored[1].endsWith(":6720:Szeged:Magyarország"), qPrintable(stored[1]));

    // Modify keeps the row's key.
    w.chooseRow("Budapest");
    QCOMPARE(w.boxes(), QStringLiteral("1052|Budapest"));
    w.click("g2");
    QCOMPARE(w.buttons(), QStringLiteral("ddEd"));
    w.type("irsz", "1051");
    w.type("hely", "Budapest V.");
    w.click("g3");
    QCOMPARE(o.rows().first(), QStringLiteral("%1:1051:Budapest V.:Magyarország").arg(bp));
    QCOMPARE(w.boxes(), QStringLiteral("|"));

    // Modify with the place emptied stores an empty place.
    w.chooseRow("Szeged");
    w.click("g2");
    // Differs from a new row, where saving with an empty place stores nothing.
    w.type("hely", QString());
    w.click("g3");
    QVERIFY2(o.rows()[1].endsWith(":6720::Magyarország"), qPrintable(o.rows()[1]));

    // Delete asks first; No keeps the row.
    w.chooseRow("Budapest V.");
    // No answer is queued, and the question then counts as answered No.
    w.click("g4");
    QCOMPARE(o.boxes.texts(), QStringList{o.message("torol")});
    QCOMPARE(o.rows().size(), 2);
    o.boxes.answers = {ui::Answer::Yes};
    // No second choice of the row: after a No it is still the chosen one, and this press deletes
    // it.
    w.click("g4");
    QCOMPARE(o.rows().size(), 1);
    // The row left over is the one whose place was emptied, so the grid shows one empty text, not
    // an empty list.
    QCOMPARE(w.places(), QStringList{QString()});
    QCOMPARE(w.boxes(), QStringLiteral("|"));
    QCOMPARE(w.buttons(), QStringLiteral("EEdE"));
}

void TestIrszam::newWithoutCountryTakesTheFirst()
{
    Office o;
    // Deliberately not alphabetical: the first country is the first one in the table, and sorting
    // would pick the other.
    o.addCountries({"Németország", "Ausztria"});
    o.addCode("Németország", "10115", "Berlin");
    Window w(o);
    // Pressed with no country chosen. The button chooses the first in the list, which also fills
    // the grid with that country's rows.
    w.click("g1");
    QCOMPARE(w.countries()->currentItem()->text(), QStringLiteral("Németország"));
    QCOMPARE(w.places(), QStringList{"Berlin"});
    w.type("irsz", "80331");
    w.type("hely", "München");
    w.click("g3");
    QVERIFY2(o.rows().last().endsWith(":80331:München:Németország"), qPrintable(o.rows().last()));
}

void TestIrszam::emptyPlaceOrGridChoiceWritesNothing_data()
{
    // pending names the button that starts the edit, gridChoice tells whether a grid row is
    // clicked before saving.
    QTest::addColumn<QString>("pending");
    QTest::addColumn<bool>("gridChoice");
    QTest::newRow("new, empty place") << "new" << false;
    QTest::newRow("new, then a grid row chosen") << "new" << true;
    QTest::newRow("modify, then a grid row chosen") << "modify" << true;
}

void TestIrszam::emptyPlaceOrGridChoiceWritesNothing()
{
    QFETCH(QString, pending);
    QFETCH(bool, gridChoice);
    Office o;
    o.addCountries({"Magyarország"});
    o.addCode("Magyarország", "1052", "Budapest");
    o.addCode("Magyarország", "6720", "Szeged");
    const QStringList before = o.rows();
    Window w(o);
    w.chooseCountry("Magyarország");
    if (pending == "new") {
        w.click("g1");
        w.type("irsz", "9021");
        // Without a grid choice the place stays empty and only the code is typed; that alone must
        // keep the new row from being stored.
        if (gridChoice)
            w.type("hely", "Győr");
    } else {
        w.chooseRow("Budapest");
        w.click("g2");
        w.type("hely", "Pest");
    }
    // Clicking a row drops the pending edit although the buttons still look as if it were on.
    // Saving then writes nothing and just puts the buttons back.
    if (gridChoice)
        w.chooseRow("Szeged");
    QCOMPARE(w.buttons(), QStringLiteral("ddEd")); // the buttons stay as they were
    w.click("g3");
    QCOMPARE(o.rows(), before);
    QCOMPARE(w.buttons(), QStringLiteral("EEdE"));
}

void TestIrszam::chosenRowIsForgotten_data()
{
    // Three ways in which the list is read again; after each of them the earlier choice must no
    // longer count.
    QTest::addColumn<QString>("after");
    QTest::newRow("country change") << "country";
    QTest::newRow("save") << "save";
    QTest::newRow("delete") << "delete";
}

// Modify and Delete act only on a row chosen in the list as it stands, not on one chosen
// before, whatever the boxes hold.
void TestIrszam::chosenRowIsForgotten()
{
    QFETCH(QString, after);
    Office o;
    o.addCountries({"Magyarország", "Ausztria"});
    o.addCode("Magyarország", "1052", "Budapest");
    o.addCode("Magyarország", "6720", "Szeged");
    o.addCode("Ausztria", "1010", "Wien");
    Window w(o);
    w.chooseCountry("Magyarország");
    w.chooseRow("Budapest");
    if (after == "country") {
        w.chooseCountry("Ausztria");
    } else if (after == "save") {
        // Saving with nothing changed is enough here, since it is the save that ends the choice,
        // not a difference in the row.
        w.click("g2");
        w.click("g3");
    } else {
        // Another row is deleted, so the one chosen first is still in the table and would be hit
        // if the register remembered it.
        w.chooseRow("Szeged");
        o.boxes.answers = {ui::Answer::Yes};
        w.click("g4");
    }
    o.boxes.shown.clear();
    // Taken after the step under test, so the comparison at the end covers just the two presses
    // below.
    const QStringList before = o.rows();
    // The boxes are open after a save: type a place into them by hand.
    w.box("hely")->setText(QStringLiteral("Kecskemét"));
    w.click("g2");
    QCOMPARE(w.buttons(), QStringLiteral("EEdE"));
    // If Delete did ask, this Yes would let it through and the rows would differ. The test
    // therefore checks both the missing question and the missing deletion.
    o.boxes.answers = {ui::Answer::Yes};
    w.click("g4");
    QVERIFY(o.boxes.shown.isEmpty());
    QCOMPARE(o.rows(), before);
}

// The grid's row names its key: the row found is that one, although another workstation
// has moved the rows since the grid was read.
void TestIrszam::rowIsFoundByItsKey()
{
    Office o;
    o.addCountries({"Magyarország"});
    const qint64 bp = o.addCode("Magyarország", "1052", "Budapest");
    o.addCode("Magyarország", "6720", "Szeged");
    o.addCode("Magyarország", "9021", "Győr");
    Window w(o);
    w.chooseCountry("Magyarország");
    QCOMPARE(w.places(), (QStringList{"Budapest", "Szeged", "Győr"}));
    // A separate connection, so the register hears nothing of the deletion and its grid still
    // shows three rows.
    auto other = o.openDirect();
    other->execute(db::Query("DELETE FROM irsz WHERE Hely = 'Szeged'"));

    // Third in the grid but by now second in the table. Going by position would miss the row; its
    // key still finds it.
    w.chooseRow("Győr");
    QCOMPARE(w.boxes(), QStringLiteral("9021|Győr"));
    o.boxes.answers = {ui::Answer::Yes};
    w.click("g4");
    QCOMPARE(o.rows(), QStringList{QStringLiteral("%1:1052:Budapest:Magyarország").arg(bp)});
}

void TestIrszam::changedOnAnotherWorkstation()
{
    Office o;
    o.addCountries({"Magyarország"});
    const qint64 bp = o.addCode("Magyarország", "1052", "Budapest");
    o.addCode("Magyarország", "6720", "Szeged");
    Window w(o);
    w.chooseCountry("Magyarország");
    auto other = o.openDirect();

    // Changed there since it was shown: told, the input stays; the next save goes over it.
    w.chooseRow("Budapest");
    w.click("g2");
    w.type("hely", "Budapest V.");
    // Differs from the stored text in letter case alone, and still counts as a change.
    other->execute(db::Query("UPDATE irsz SET Hely = 'BUDAPEST' WHERE irszsorszam = ?", {bp}));
    w.click("g3");
    QCOMPARE(o.boxes.shown.size(), 1);
    QCOMPARE(w.box("hely")->text(), QStringLiteral("Budapest V."));
    QCOMPARE(w.buttons(), QStringLiteral("ddEd"));
    QCOMPARE(o.rows().first(), QStringLiteral("%1:1052:BUDAPEST:Magyarország").arg(bp));
    // Nothing is chosen or typed again: the first press reported the other change, and the second
    // one overwrites it.
    w.click("g3");
    QCOMPARE(o.rows().first(), QStringLiteral("%1:1052:Budapest V.:Magyarország").arg(bp));
    QCOMPARE(w.buttons(), QStringLiteral("EEdE"));

    // Deleted there: told, nothing written, the list shows how it stands.
    o.boxes.shown.clear();
    w.chooseRow("Szeged");
    w.click("g2");
    w.type("hely", "Szeged-Belváros");
    // The row disappears while its edit is pending. The save cannot write to it and must not
    // insert it afresh either, so one row remains.
    other->execute(db::Query("DELETE FROM irsz WHERE Hely = 'Szeged'"));
    w.click("g3");
    QCOMPARE(o.boxes.shown.size(), 1);
    QCOMPARE(o.rows().size(), 1);
    // Unlike after a mere change, the edit ends here and the list is read again.
    QCOMPARE(w.places(), QStringList{"Budapest V."});
    QCOMPARE(w.buttons(), QStringLiteral("EEdE"));
}

void TestIrszam::refusedRights_data()
{
    // Rights are counted from 1 here; the test subtracts 1 to reach the character.
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("button");
    QTest::newRow("new without 8") << 8 << "g1";
    QTest::newRow("modify without 10") << 10 << "g2";
    QTest::newRow("delete without 9") << 9 << "g4";
}

void TestIrszam::refusedRights()
{
    QFETCH(int, right);
    QFETCH(QString, button);
    Office o;
    o.addCountries({"Magyarország"});
    o.addCode("Magyarország", "1052", "Budapest");
    const QStringList before = o.rows();
    o.program().state().aktjog[right - 1] = QLatin1Char('0');
    Window w(o);
    w.chooseCountry("Magyarország");
    w.chooseRow("Budapest");
    w.click(qPrintable(button));
    QCOMPARE(o.boxes.texts(), QStringList{o.message("nincsjog")});
    QCOMPARE(w.buttons(), QStringLiteral("EEdE"));
    // The right is checked before the boxes are opened, so a refused button leaves them read-only.
    QVERIFY(w.locked());
    QCOMPARE(o.rows(), before);
}

void TestIrszam::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<ui::Answer>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    // Two ways out with three cases each. With no edit pending nothing is asked, and the answer in
    // that row is never used.
    for (const char *how : {"Bezár", "Escape"}) {
        QTest::addRow("%s", how) << how << false << ui::Answer::No << false << true;
        QTest::addRow("%s, edit pending, No", how) << how << true << ui::Answer::No << true << false;
        QTest::addRow("%s, edit pending, Yes", how) << how << true << ui::Answer::Yes << true << true;
    }
    // The close box does not ask, even with an edit pending; the input is dropped.
    QTest::newRow("close box, edit pending") << "close box" << true << ui::Answer::No << false << true;
}

void TestIrszam::closing()
{
    QFETCH(QString, how);
    QFETCH(bool, pending);
    QFETCH(ui::Answer, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    Office o;
    o.addCountries({"Magyarország"});
    Window w(o);
    if (pending) {
        // No country is chosen first, so the button takes the only one there is.
        w.click("g1");
        w.type("hely", "Szeged");
    }
    o.boxes.answers = {answer};
    if (how == "Bezár")
        w.click("g5");
    else if (how == "Escape")
        QTest::keyClick(w.box("hely"), Qt::Key_Escape);
    else
        w.w.close();
    QCOMPARE(o.boxes.texts(), asked ? QStringList{o.message("ments")} : QStringList{});
    QCOMPARE(w.w.isVisible(), !closed);
    if (!closed)
        QCOMPARE(w.box("hely")->text(), QStringLiteral("Szeged"));
    // Holds for the answer Yes as well: it means close without saving.
    QVERIFY(o.rows().isEmpty());
}

void TestIrszam::emptyCountryTable()
{
    Office o;
    Window w(o);
    QCOMPARE(w.countries()->count(), 0);
    // With no country in the list to fall back on, the register uses a fixed one, and the row is
    // stored under it.
    w.click("g1");
    QCOMPARE(w.box("orszag")->text(), QStringLiteral("Magyarország"));
    w.type("irsz", "1052");
    w.type("hely", "Budapest");
    w.click("g3");
    QCOMPARE(o.rows().size(), 1);
    QVERIFY2(o.rows().first().endsWith(":1052:Budapest:Magyarország"), qPrintable(o.rows().first()));
    QCOMPARE(w.buttons(), QStringLiteral("EEdE"));
}

void TestIrszam::textsAreStoredAsTyped()
{
    Office o;
    o.addCountries({kQuoted});
    Window w(o);
    QCOMPARE(ui::columnLimit(w.box("irsz")), 10);
    QCOMPARE(ui::columnLimit(w.box("hely")), 50);
    w.chooseCountry(kQuoted);
    w.click("g1");
    // Holds a semicolon, apostrophes and a character that takes two UTF-16 units, each of which
    // could be cut or misread on the way to the table.
    const QString place = QStringLiteral("Grand-Bassam; 'Vieux' 🌴");
    // Fifteen characters are typed; the box takes "01 BP 1234" and ignores the other five.
    w.type("irsz", "01 BP 1234 5678"); // stops at the column's ten characters
    w.type("hely", place);
    w.click("g3");
    QCOMPARE(o.rows().size(), 1);
    // section(':', 1) drops the key in front, which is not known in advance, and keeps the rest.
    // This works because the place has no colon in it.
    QCOMPARE(o.rows().first().section(':', 1), QStringLiteral("01 BP 1234:%1:%2").arg(place, kQuoted));
    QCOMPARE(w.places(), QStringList{place});
    w.chooseRow(place);
    QCOMPARE(w.boxes(), QStringLiteral("01 BP 1234|%1").arg(place));
}

// The test class is defined in a .cpp file, so the moc output has to be included below it, or the
// program would not link.
QTEST_MAIN(TestIrszam)
#include "tst_irszam.moc"

/*
 * Shows the core::Param window on the one row of parameterek, works it with keys and mouse as a
 * user would, and reads the row back from the database. Office opens a test office in its
 * constructor, and Window takes that office's program, so an Office has to be declared before its
 * Window and outlive it. The data goes from the row into the boxes when the window is activated
 * and back when it closes; the language is also stored as soon as its list loses the focus. A
 * refused write keeps the window open with what was typed. The running program keeps its language
 * and rights, and the new settings count from the next adatmegnyit.
 */
#include "Alap.h"
#include "Captions.h"
#include "DatabaseOpen.h"
#include "Form.h"
#include "Frame.h"
#include "Param.h"
#include "TestOffice.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using test::TestOffice;

namespace {

struct Office : TestOffice {
    // Opens the office at once, so that program().database() can be used by the members below. A
    // failure ends the whole test program, since no test here could do anything without the
    // database.
    Office()
    {
        if (core::adatmegnyit(program()) != core::OpenResult::Opened)
            qFatal("the test office does not open");
    }
    // Runs on the program's own connection. For a change that comes from outside, a test takes
    // openDirect() instead.
    void sql(const QString &s, const QVariantList &p = {}) { program().database()->execute(db::Query(s, p)); }
    // The settings row as the database holds it now; an invalid value when there is none.
    QVariant stored(const QString &column)
    {
        // The column goes into the statement as text and not as a bound value, so an expression
        // works too; rows() relies on that. Pass only names written in the tests.
        const auto r = program().database()->select(db::Query(QStringLiteral("SELECT %1 FROM parameterek").arg(column)));
        return r.rows.isEmpty() ? QVariant() : r.rows.first().value(0);
    }
    // count(*) gives one row even for an empty table, so this returns 0 there and not an invalid
    // value.
    int rows() { return stored("count(*)").toInt(); }
};

// The parameters window, shown and activated as the main menu shows it.
struct Window {
    core::Param param;
    explicit Window(core::Program &p) : param(p)
    {
        param.show();
        // The boxes are filled at activation, so a test that read them before it would find them
        // empty. A failure only warns; the comparisons that follow decide the test.
        if (!QTest::qWaitForWindowActive(&param))
            qWarning("the parameters window was not activated");
    }
    // Finds a child by object name and type and gives a null pointer when either does not fit. The
    // callers use the result unchecked, so a widget renamed in the window has to be renamed here
    // too.
    template <class T = QWidget> T *get(const char *name) { return param.findChild<T *>(QString::fromLatin1(name)); }
    QString text(const char *name) { return ui::controlText(get(name)); }
    QComboBox *nyelve() { return get<QComboBox>("nyelve"); }
    void click(const char *name) { QTest::mouseClick(get(name), Qt::LeftButton); }
    // Empties a box and types into it, as a user does.
    void retype(const char *name, const QString &text)
    {
        // Taking the focus also takes it away from the language list, which makes the window store
        // the language.
        QLineEdit *box = get<QLineEdit>(name);
        box->setFocus();
        // Select all and delete come first, so that an empty text really leaves an empty box. Real
        // key presses are used instead of setText, so the box treats them as a user's input.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    // Tone and pulse are read from their own buttons and not derived from each other, so a pair
    // with both or neither selected does not go unnoticed.
    bool tone() { return get<QRadioButton>("g1")->isChecked(); }
    bool pulse() { return get<QRadioButton>("g2")->isChecked(); }
    bool login() { return get<QCheckBox>("g3")->isChecked(); }
};

} // namespace

class TestParam : public QObject {
    Q_OBJECT
private slots:
    void showsTheSettingsRowAndStoresItBack_data();
    void showsTheSettingsRowAndStoresItBack();
    void closingStoresTheBoxes_data();
    void closingStoresTheBoxes();
    void languageIsSavedWhenTheListIsLeft_data();
    void languageIsSavedWhenTheListIsLeft();
    void tabOrder();
    void withoutALanguageOrARow_data();
    void withoutALanguageOrARow();
    void refusedWriteKeepsTheWindowAndTheValues();
    void anotherWorkstationsChangeIsShownBeforeItIsOverwritten();
    void comingBackDoesNotFillTheBoxesAgain();
    void onlyBezarOrAWindowCloseLeavesAndBothSave();
    void fromTheMainMenuToTheNextStart();
};

// The first two columns are what the database holds, the last two what the window shows. A Null in
// either field is shown like false.
void TestParam::showsTheSettingsRowAndStoresItBack_data()
{
    QTest::addColumn<QVariant>("tonepulse");
    QTest::addColumn<QVariant>("kelllogon");
    QTest::addColumn<bool>("tone");
    QTest::addColumn<bool>("login");
    QTest::newRow("tone, login") << QVariant(true) << QVariant(true) << true << true;
    QTest::newRow("pulse, no login") << QVariant(false) << QVariant(false) << false << false;
    QTest::newRow("Null shows pulse and no login") << QVariant() << QVariant() << false << false;
}

void TestParam::showsTheSettingsRowAndStoresItBack()
{
    QFETCH(QVariant, tonepulse);
    QFETCH(QVariant, kelllogon);
    QFETCH(bool, tone);
    QFETCH(bool, login);
    Office office;
    office.sql("UPDATE parameterek SET tonepulse = ?, kelllogon = ?, alapnyelv = 2, modemport = 'COM2', elotag = '06,', "
               "utolsoment = '2026.12.01', verzio = '1.25'",
               {tonepulse, kelllogon});
    // The running language is 3 while the row says 2. The captions must come out in English and
    // the list must stand on Deutsch; with equal numbers a mix-up of the two would pass.
    office.program().state().aktnyelv = 3;
    Window w(office.program());

    QCOMPARE(w.text("sz1"), QStringLiteral("Settings")); // captioned in the current language
    QCOMPARE(w.text("g5"), QStringLiteral("Close"));
    QCOMPARE(w.nyelve()->count(), 3);
    QCOMPARE(w.nyelve()->itemText(2), QStringLiteral("English"));
    // The language number is kept as the item's data and is not its position: English stands at
    // index 2 and carries 3.
    QCOMPARE(w.nyelve()->itemData(2).toInt(), 3);
    QCOMPARE(w.nyelve()->currentText(), QStringLiteral("Deutsch"));
    QCOMPARE(w.text("alapnyelv"), QStringLiteral("2"));
    QCOMPARE(w.text("modemport"), QStringLiteral("COM2"));
    QCOMPARE(w.text("elotag"), QStringLiteral("06,"));
    QCOMPARE(w.tone(), tone);
    // Exactly one of the pair is selected, for a Null as well.
    QCOMPARE(w.pulse(), !tone);
    QCOMPARE(w.login(), login);
    // Read in, but neither the boxes nor their labels are ever shown.
    QCOMPARE(w.text("utolsoment"), QStringLiteral("2026.12.01"));
    QCOMPARE(w.text("verzio"), QStringLiteral("1.25"));
    for (const char *hidden : {"utolsoment", "verzio", "sz2", "sz3", "alapnyelv"})
        QVERIFY2(!w.get(hidden)->isVisible(), hidden);

    w.click("g5");
    QVERIFY(!w.param.isVisible());
    QVERIFY(office.boxes.shown.isEmpty());
    // A Null comes back as false: the window always writes what it shows.
    QCOMPARE(office.stored("tonepulse").isNull(), false);
    QCOMPARE(office.stored("tonepulse").toBool(), tone);
    QCOMPARE(office.stored("kelllogon").toBool(), login);
    // Nothing was chosen in the list, so the row's 2 stays. The running language 3 must not slip
    // into the row at closing.
    QCOMPARE(office.stored("alapnyelv").toInt(), 2);
    QCOMPARE(office.stored("modemport").toString(), QStringLiteral("COM2"));
}

void TestParam::closingStoresTheBoxes_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("pulse");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("storedPort");
    QTest::addColumn<QString>("storedPrefix");
    // Only a truly empty box is replaced, by 1 for the port and by one space for the prefix. Two
    // blanks, as in a later row, count as content and are stored as they are.
    QTest::newRow("empty boxes: port 1, prefix a space") << "" << "" << false << false << "1" << " ";
    QTest::newRow("typed values, pulse, login") << "3" << "06" << true << true << "3" << "06";
    QTest::newRow("blanks are not empty") << "  " << "  " << false << true << "  " << "  ";
    QTest::newRow("quotes and semicolons as typed") << "1';--" << "9,'\"; DROP TABLE x" << true << false << "1';--"
                                                    << "9,'\"; DROP TABLE x";
    // The port has 14 characters and is stored as its first 10; the prefix has 40 and is stored as
    // its first 20.
    QTest::newRow("longer than the column: cut at its size")
        << "COM12345678901" << QString(40, QLatin1Char('9')) << false << false << "COM1234567" << QString(20, QLatin1Char('9'));
}

void TestParam::closingStoresTheBoxes()
{
    QFETCH(QString, port);
    QFETCH(QString, prefix);
    QFETCH(bool, pulse);
    QFETCH(bool, tick);
    QFETCH(QString, storedPort);
    QFETCH(QString, storedPrefix);
    Office office;
    // The port and prefix set here are not expected by any row of the table, so a box that was not
    // saved cannot pass for a saved one.
    office.sql("UPDATE parameterek SET tonepulse = 1, kelllogon = 0, modemport = 'COM9', elotag = 'x'");
    {
        // This window lives only in the inner block. It is gone before the second one opens, which
        // therefore has to read the database.
        Window w(office.program());
        w.retype("modemport", port);
        w.retype("elotag", prefix);
        // When tone is wanted the click lands on the button that is already selected, and it has
        // to stay selected.
        w.click(pulse ? "g2" : "g1");
        if (tick)
            w.click("g3");
        w.click("g5");
        QVERIFY(!w.param.isVisible());
    }
    QCOMPARE(office.stored("modemport").toString(), storedPort);
    QCOMPARE(office.stored("elotag").toString(), storedPrefix);
    QCOMPARE(office.stored("tonepulse").toBool(), !pulse);
    QCOMPARE(office.stored("kelllogon").toBool(), tick);
    // Still one row: closing updates the settings and does not add to them. The quotes and
    // semicolons of the fourth row were stored as text and did not run as SQL.
    QCOMPARE(office.rows(), 1);
    QVERIFY(office.boxes.shown.isEmpty());

    // Opened again, the window shows what was stored.
    Window again(office.program());
    QCOMPARE(again.text("modemport"), storedPort);
    QCOMPARE(again.text("elotag"), storedPrefix);
    QCOMPARE(again.pulse(), pulse);
    QCOMPARE(again.login(), tick);
}

// A typed name counts only when it equals a list entry exactly. "Klingon" and "english" match
// none, so the 1 already stored is kept and nothing is guessed or emptied.
void TestParam::languageIsSavedWhenTheListIsLeft_data()
{
    QTest::addColumn<QString>("typed"); // empty: two steps down the list with the arrow key
    QTest::addColumn<bool>("leaveByBezar");
    QTest::addColumn<int>("stored");
    QTest::newRow("chosen in the list, then Tab") << "" << false << 3;
    QTest::newRow("chosen in the list, then Bezár") << "" << true << 3;
    QTest::newRow("the name typed") << "English" << false << 3;
    QTest::newRow("a name not in the list") << "Klingon" << false << 1;
    QTest::newRow("the name in other letter case") << "english" << false << 1;
}

void TestParam::languageIsSavedWhenTheListIsLeft()
{
    QFETCH(QString, typed);
    QFETCH(bool, leaveByBezar);
    QFETCH(int, stored);
    Office office;
    Window w(office.program());
    QCOMPARE(w.nyelve()->currentText(), QStringLiteral("Magyar"));
    w.nyelve()->setFocus();
    if (typed.isEmpty()) {
        // The list starts on Magyar, its first entry, so two steps down pass Deutsch and reach
        // English, which is number 3.
        QTest::keyClick(w.nyelve(), Qt::Key_Down);
        QTest::keyClick(w.nyelve(), Qt::Key_Down);
        QCOMPARE(w.nyelve()->currentText(), QStringLiteral("English"));
    } else {
        // Selects the old name, so that the typed one replaces it and is not added to it.
        QTest::keyClick(w.nyelve(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.nyelve(), typed);
        QCOMPARE(w.nyelve()->currentText(), typed); // no completion, no new item
        QCOMPARE(w.nyelve()->count(), 3);
    }
    QCOMPARE(office.stored("alapnyelv").toInt(), 1); // nothing is saved while the list has the focus

    // Here the list still has the focus when the button is clicked, so the choice has to reach the
    // database on the way out. The other branch leaves by Tab and checks the save while the window
    // stays open.
    if (leaveByBezar) {
        w.click("g5");
        QVERIFY(!w.param.isVisible());
    } else {
        QTest::keyClick(w.nyelve(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.get("modemport"));
        // The hidden alapnyelv label follows the stored number, and goes back to 1 after a name
        // that was not accepted.
        QCOMPARE(w.text("alapnyelv"), QString::number(stored));
    }
    QCOMPARE(office.stored("alapnyelv").toInt(), stored);
    // The running program keeps its language.
    QCOMPARE(office.program().state().aktnyelv, 1);
    // The captions are looked at again after the save: a new language in the row must not
    // recaption the open window.
    QCOMPARE(w.text("sz1"), QStringLiteral("Paraméterek"));
    if (!leaveByBezar) {
        w.click("g5");
        // Closing writes the row once more; that second write must not undo the language stored
        // when the list was left.
        QCOMPARE(office.stored("alapnyelv").toInt(), stored);
    }
}

void TestParam::tabOrder()
{
    Office office;
    // With tonepulse at 0 the pulse button g2 is the selected one, and so it is the pair's stop in
    // the expected order.
    office.sql("UPDATE parameterek SET tonepulse = 0");
    Window w(office.program());
    QCOMPARE(QApplication::focusWidget(), w.get("nyelve"));
    // The option button that is selected takes the focus of the pair; the check box comes last.
    const QStringList expected{"modemport", "elotag", "g2", "g5", "g3", "nyelve"};
    QStringList visited;
    // The walk starts on nyelve and makes six steps, one for each entry, so it ends where it began
    // and shows that the order is a closed circle.
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
    // Within the pair the arrow keys move and choose.
    w.get("g2")->setFocus();
    // An arrow key moves the focus and selects in one step. From then on g1 is the pair's stop,
    // which the Tab out of elotag below confirms.
    QTest::keyClick(w.get("g2"), Qt::Key_Left);
    QCOMPARE(QApplication::focusWidget(), w.get("g1"));
    QVERIFY(w.tone());
    w.get("elotag")->setFocus();
    QTest::keyClick(w.get("elotag"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.get("g1"));
    for (const char *label : {"sz1", "sz4", "sz5", "sz6", "sz7"})
        QCOMPARE(w.get(label)->focusPolicy(), Qt::NoFocus);
}

void TestParam::withoutALanguageOrARow_data()
{
    // An invalid storedPort means that no settings row is expected at the end, and an invalid
    // storedLanguage means that the language is not checked.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("languages");
    QTest::addColumn<QString>("shownPort");
    QTest::addColumn<QVariant>("storedPort");
    QTest::addColumn<QVariant>("storedLanguage");
    // The row that names no language is still the settings row: shown, and mended by a choice.
    QTest::newRow("row names no language") << "UPDATE parameterek SET alapnyelv = 7" << 3 << "COM5" << QVariant("4")
                                           << QVariant(3);
    QTest::newRow("row names no language, Null") << "UPDATE parameterek SET alapnyelv = NULL" << 3 << "COM5"
                                                 << QVariant("4") << QVariant(3);
    // With an empty list nothing can be chosen, so the row's language must stay 1 while the port
    // is still stored.
    QTest::newRow("no languages at all") << "DELETE FROM nyelvek" << 0 << "COM5" << QVariant("4") << QVariant(1);
    // The window opens with empty boxes and closes without a message, and it does not create the
    // row it could not find.
    QTest::newRow("no settings row") << "DELETE FROM parameterek" << 3 << "" << QVariant() << QVariant();
}

void TestParam::withoutALanguageOrARow()
{
    QFETCH(QString, setup);
    QFETCH(int, languages);
    QFETCH(QString, shownPort);
    QFETCH(QVariant, storedPort);
    QFETCH(QVariant, storedLanguage);
    Office office;
    // Set before the setup statement, so the rows that keep their settings row show COM5 and the
    // one that deletes it shows an empty box.
    office.sql("UPDATE parameterek SET modemport = 'COM5'");
    office.sql(setup);
    Window w(office.program());
    QCOMPARE(w.nyelve()->count(), languages);
    // Where the row's number fits no entry the list shows nothing. It does not fall back to its
    // first language, which would then be stored at closing.
    QCOMPARE(w.nyelve()->currentText(), QString());
    QCOMPARE(w.text("modemport"), shownPort);
    QCOMPARE(w.text("sz1"), QStringLiteral("Paraméterek"));

    if (languages > 0) {
        w.nyelve()->setFocus();
        QTest::keyClicks(w.nyelve(), "English");
    }
    // The language is typed first and the port second, so the list has lost the focus and saved
    // before the button is clicked.
    w.retype("modemport", "4");
    w.click("g5");
    QVERIFY(!w.param.isVisible());
    QVERIFY(office.boxes.shown.isEmpty());
    QCOMPARE(office.stored("modemport"), storedPort);
    if (storedLanguage.isValid())
        QCOMPARE(office.stored("alapnyelv").toInt(), storedLanguage.toInt());
    QCOMPARE(office.rows(), storedPort.isValid() ? 1 : 0); // nothing is added
}

// Another workstation changes the settings row while the window is open: the first save
// is refused with a message and keeps the boxes; a save after that stands on the row as
// it is now.
void TestParam::anotherWorkstationsChangeIsShownBeforeItIsOverwritten()
{
    Office office;
    // A connection of its own plays the other workstation, so its update does not pass through
    // this program.
    const auto other = office.openDirect();
    Window w(office.program());
    w.retype("modemport", "2");
    // The window read port 1, the user typed 2, and now the database holds 4. The save has to
    // notice that 4 is not the value it started from.
    other->execute(db::Query("UPDATE parameterek SET modemport = '4'"));
    w.click("g5");
    QCOMPARE(office.boxes.shown.size(), 1);
    QVERIFY(w.param.isVisible());
    QCOMPARE(w.text("modemport"), QStringLiteral("2"));
    QCOMPARE(office.stored("modemport").toString(), QStringLiteral("4"));
    // The same click without any new typing: the refusal has already taken in the row's present
    // state, so this save goes through and 2 replaces 4.
    w.click("g5");
    QVERIFY(!w.param.isVisible());
    QCOMPARE(office.stored("modemport").toString(), QStringLiteral("2"));
}

void TestParam::refusedWriteKeepsTheWindowAndTheValues()
{
    Office office;
    // The trigger makes every UPDATE of the settings row fail but leaves reading alone, so the
    // window fills as usual and only its save is refused.
    office.sql("CREATE TRIGGER zarolt BEFORE UPDATE ON parameterek BEGIN SELECT RAISE(ABORT, 'a beállítások zárolva'); END");
    Window w(office.program());
    w.retype("modemport", "2");
    w.click("g3");
    w.click("g5");
    QCOMPARE(office.boxes.shown.size(), 1);
    // The user reads what to do; the database's own words and the statement go to the log.
    const QString shown = office.boxes.shown.first().text;
    QCOMPARE(office.boxes.shown.first().style, ui::BoxStyle::PlatformError);
    // The box must point to the log file hiba.txt and hold neither the database's message nor the
    // SQL.
    QVERIFY2(!shown.contains("a beállítások zárolva") && !shown.contains("UPDATE") && shown.contains("hiba.txt"), qPrintable(shown));
    QVERIFY2(office.errorLog().contains("a beállítások zárolva") && office.errorLog().contains("UPDATE"), qPrintable(office.errorLog()));
    QVERIFY(w.param.isVisible());
    QCOMPARE(w.text("modemport"), QStringLiteral("2"));
    QVERIFY(w.login());
    // The row still has its old port: the refused save left nothing behind.
    QCOMPARE(office.stored("modemport").toString(), QStringLiteral("1"));

    // With the cause gone the same window saves the same values. Both the typed port and the
    // ticked box must have survived the refusal for the two checks below to hold.
    office.sql("DROP TRIGGER zarolt");
    w.click("g5");
    QVERIFY(!w.param.isVisible());
    QCOMPARE(office.stored("modemport").toString(), QStringLiteral("2"));
    QCOMPARE(office.stored("kelllogon").toBool(), true);
}

void TestParam::comingBackDoesNotFillTheBoxesAgain()
{
    Office office;
    Window w(office.program());
    // Both changes exist only in the window at this point. If its next activation read the row
    // again, the port would go back to the stored 1.
    w.retype("modemport", "7");
    w.click("g2");
    // The user looks at another program and comes back.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QApplication::setActiveWindow(&w.param);
    QVERIFY(QTest::qWaitForWindowActive(&w.param));
    QCOMPARE(w.text("modemport"), QStringLiteral("7"));
    QVERIFY(w.pulse());
    // Filling the list a second time without clearing it would show here as six entries.
    QCOMPARE(w.nyelve()->count(), 3);
}

void TestParam::onlyBezarOrAWindowCloseLeavesAndBothSave()
{
    Office office;
    Window w(office.program());
    // The title bar has no close button, so a close can only come from the window system or from
    // code.
    QVERIFY(!(w.param.windowFlags() & Qt::WindowCloseButtonHint));
    w.retype("elotag", "0");
    // In a QDialog, Escape normally rejects and Return presses a default button. Here neither may
    // close the window or save, so the prefix in the row is still empty afterwards.
    QTest::keyClick(w.get("elotag"), Qt::Key_Escape);
    QTest::keyClick(w.get("elotag"), Qt::Key_Return);
    QVERIFY(w.param.isVisible());
    QCOMPARE(office.stored("elotag").toString(), QString());

    // A close from the window manager goes the way of "Bezár".
    w.nyelve()->setFocus();
    // One step down chooses Deutsch, and the focus stays in the list. The close that follows must
    // store this 2 although the list was never left by Tab or by a click.
    QTest::keyClick(w.nyelve(), Qt::Key_Down);
    QVERIFY(w.param.close());
    QVERIFY(!w.param.isVisible());
    QCOMPARE(office.stored("elotag").toString(), QStringLiteral("0"));
    // The port box was not touched, and closing wrote back the value it showed.
    QCOMPARE(office.stored("modemport").toString(), QStringLiteral("1"));
    QCOMPARE(office.stored("alapnyelv").toInt(), 2);

    // Enter on the focused button presses it.
    Window again(office.program());
    again.retype("modemport", "3");
    again.get("g5")->setFocus();
    QTest::keyClick(again.get("g5"), Qt::Key_Return);
    QVERIFY(!again.param.isVisible());
    QCOMPARE(office.stored("modemport").toString(), QStringLiteral("3"));
}

void TestParam::fromTheMainMenuToTheNextStart()
{
    Office office;
    core::Frame frame(office.program());
    frame.show();
    QVERIFY(frame.showMainMenu());
    QApplication::setActiveWindow(&frame);
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    // Set before the button is clicked, because the window is opened from within that click. The
    // script works on the open dialog and has to close it again.
    office.dialogs.script = [&](QDialog &d) {
        // Filled at its activation, which comes once the events are let through.
        QTRY_COMPARE(d.findChild<QComboBox *>("nyelve")->currentText(), QStringLiteral("Magyar"));
        // Centred over the frame that holds the main menu.
        QVERIFY((d.frameGeometry().center() - frame.frameGeometry().center()).manhattanLength() < 40);
        auto *g3 = d.findChild<QCheckBox *>("g3");
        QVERIFY(!g3->isChecked());
        // Ticking the login box is the only change made here; the last check of the test depends
        // on it.
        QTest::mouseClick(g3, Qt::LeftButton);
        QTest::mouseClick(d.findChild<QPushButton *>("g5"), Qt::LeftButton);
        QVERIFY(!d.isVisible());
    };
    QTest::mouseClick(frame.mainMenu()->findChild<QPushButton *>("g9"), Qt::LeftButton);
    QCOMPARE(office.dialogs.shown, QStringList{"param"});
    QVERIFY(frame.mainMenu()->isVisible());
    QCOMPARE(office.program().state().aktjog, QString(20, QLatin1Char('1'))); // the running program keeps its rights
    // The next start begins with every right refused until a login.
    QCOMPARE(core::adatmegnyit(office.program()), core::OpenResult::Opened);
    // The tick stored kelllogon as true, so this open takes the path with a login and starts with
    // twenty zeros in place of twenty ones.
    QCOMPARE(office.program().state().aktjog, QString(20, QLatin1Char('0')));
}

// As the test class is defined in this .cpp, its moc output has to be included after it.
QTEST_MAIN(TestParam)
#include "tst_param.moc"

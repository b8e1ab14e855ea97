/*
 * Drives the users window the way a person would, with key presses and mouse clicks, and then
 * checks both what the widgets show and what the felhasznalo table holds. Each test builds its own
 * Office, which opens the test database and seeds it, and then a Window on top of it, so no state
 * passes from one test to the next. Rights, language and logged-in name are set in the program
 * state before the Window is built. Message boxes are answered from the queue o.boxes.answers,
 * filled ahead of the click that asks, and those shown are read back from o.boxes.shown.
 */
#include "Captions.h"
#include "DatabaseOpen.h"
#include "Form.h"
#include "TestOffice.h"
#include "Users.h"
#include "Workgroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using test::TestOffice;

namespace {

// Types any text one key at a time; QTest::keyClicks takes Latin-1 alone.
void typeText(QWidget *w, const QString &text)
{
    // The events go straight to the given widget, whichever one has the focus. A test that depends
    // on entering or leaving a box must move the focus itself, as Window::type does.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Twenty rights, all granted. The window has tick boxes for the first twelve positions alone, so
// the last eight show up only in the stored string.
const QString kAll = QString(20, QLatin1Char('1'));

// Must outlive any Window built on it, since the window works on this office's program. The tests
// declare the Office first, so it is destroyed last.
struct Office : TestOffice {
    Office()
    {
        // qFatal ends the whole run. A QVERIFY here would merely return from the constructor and
        // let the test go on with a database that is not open, which db() would then dereference.
        if (core::adatmegnyit(program()) != core::OpenResult::Opened)
            qFatal("the test office does not open");
        // Full rights by default, so a test that wants a refusal takes away just the position it
        // is about.
        state().aktjog = kAll;
        // Inserted out of alphabetical order on purpose: listsOfLanguagesAndLawyers expects them
        // sorted, which insertion order could not give by chance.
        for (const char *lawyer : {"Dr. Varga", "Dr. Ábrahám", "Dr. Bíró"})
            db().execute(db::Query("INSERT INTO ugyvedek (ugyvednev) VALUES (?)", {QString::fromUtf8(lawyer)}));
    }
    core::Adateler &state() { return program().state(); }
    db::Database &db() { return *program().database(); }
    // Writes the row directly, past the window, so an open window does not show it until it reads
    // the users again. The password is stored just as given: the default "pw" stays plain text,
    // and a test that needs a hash passes one. The QVariant parameters allow a Null in a column.
    void addUser(const QVariant &felhnev, const QVariant &loginnev, const QVariant &jelszo = "pw", const QVariant &felhnyelv = 1,
                 const QVariant &felhjog = kAll, const QVariant &alapugyv = QString())
    {
        db().execute(db::Query("INSERT INTO felhasznalo (felhnev, loginnev, jelszo, felhnyelv, felhjog, alapugyv) "
                               "VALUES (?, ?, ?, ?, ?, ?)",
                               {felhnev, loginnev, jelszo, felhnyelv, felhjog, alapugyv}));
    }
    // The stored row of a user: felhnev, loginnev, jelszo, felhnyelv, felhjog, alapugyv.
    QVariantList row(const QString &felhnev)
    {
        const auto r = db().select(db::Query("SELECT felhnev, loginnev, jelszo, felhnyelv, felhjog, alapugyv FROM felhasznalo "
                                             "WHERE felhnev = ?",
                                             {felhnev}));
        // An unknown name gives an empty list, not a failure. Callers therefore read with
        // value(n), which yields an invalid QVariant past the end, or check the size before using
        // [n].
        return r.rows.isEmpty() ? QVariantList{} : r.rows.first();
    }
    // count(*) returns one row even for an empty table, so first() has something to read.
    int users() { return db().select(db::Query("SELECT count(*) FROM felhasznalo")).rows.first().value(0).toInt(); }
};

// The window shown and made active, as the main menu leaves it.
struct Window {
    core::Users w;
    explicit Window(Office &o) : w(o.program())
    {
        w.show();
        // Focus and keyboard checks need an active window: QApplication::focusWidget() gives null
        // while no window of the program is active. Going on without activation would make later
        // checks fail for the wrong reason, hence the qFatal.
        QApplication::setActiveWindow(&w);
        if (!QTest::qWaitForWindowActive(&w))
            qFatal("the users window did not become active");
    }
    // Gives null when no child has both this name and this type. The callers dereference the
    // result at once, so a renamed control crashes the test instead of failing a comparison.
    template <class T = QWidget> T *c(const QString &name) { return w.findChild<T *>(name); }
    QLineEdit *box(const QString &name) { return c<QLineEdit>(name); }
    QComboBox *combo(const QString &name) { return c<QComboBox>(name); }
    QListWidget *list() { return c<QListWidget>("adatlst"); }
    QCheckBox *jog(int n) { return c<QCheckBox>(QStringLiteral("jog%1").arg(n)); }
    void click(const QString &button) { QTest::mouseClick(c<QPushButton>(button), Qt::LeftButton); }
    QStringList listed()
    {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    void choose(const QString &name)
    {
        // A real click on the item, so that the window's own handlers run. visualItemRect is in
        // viewport coordinates, which is why the click goes to the viewport and not to the list
        // itself.
        const auto found = list()->findItems(name, Qt::MatchExactly);
        if (found.isEmpty())
            qFatal("no such user in the list");
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(found.first()).center());
    }
    // Enabled states of "Új", "Módosít", "Ment", "Töröl", "Bezár".
    QString buttons()
    {
        // One digit per button in the order g1 to g5. The tests meet two states: "11011" when
        // idle, with only g3 (save) disabled, and "00101" during an edit, with only g3 and g5
        // enabled.
        QString s;
        for (int n = 1; n <= 5; ++n)
            s += c<QPushButton>(QStringLiteral("g%1").arg(n))->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    // Twelve digits, jog1 first, so the result lines up with the first twelve characters of a
    // stored rights string.
    QString ticks()
    {
        QString s;
        for (int n = 1; n <= 12; ++n)
            s += jog(n)->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    // True as soon as one box is enabled. A negated check thus proves that all twelve are locked,
    // while a plain one proves only that some box is open.
    bool rightsEnabled()
    {
        for (int n = 1; n <= 12; ++n)
            if (jog(n)->isEnabled())
                return true;
        return false;
    }
    void type(const QString &box, const QString &text)
    {
        QWidget *b = c(box);
        // The focus comes first so that the handlers for leaving the old box and entering this one
        // run as they do for a user. Arriving by Tab also makes a line edit select its text, so
        // typing replaces what was there.
        b->setFocus(Qt::TabFocusReason);
        typeText(b, text);
    }
    QWidget *focus() { return QApplication::focusWidget(); }
};

// Pixels as dark as a button's black caption, inside its border.
int darkPixels(QWidget *w)
{
    const QImage image = w->grab().toImage();
    int n = 0;
    // Four pixels are skipped on each side so that a dark frame is not counted as caption. The
    // threshold of 64 on the 0 to 255 grey scale counts black strokes and leaves out the greyer
    // ones of a disabled caption.
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 4; ++x)
            if (qGray(image.pixel(x, y)) < 64)
                ++n;
    return n;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot whose name ends in _data is not a
// test: it fills the table for the slot of the same name, which then runs once per row and reads
// its values with QFETCH.
class TestUsers : public QObject {
    Q_OBJECT
private slots:
    void listsUsersByNameAndShowsTheChosenOne();
    void idleBoxesAreLocked();
    void listsOfLanguagesAndLawyers();
    void keyboardChoosesFromTheList();
    void newUserGetsEveryRight();
    void loginNameUpperCasedByThePasswordBox_data();
    void loginNameUpperCasedByThePasswordBox();
    void newUserWithoutNameIsNotSaved();
    void rightsStringFromTheBoxes();
    void ownPasswordOnly_data();
    void ownPasswordOnly();
    void languageBoxSetsTheCode_data();
    void languageBoxSetsTheCode();
    void rightsAreTested_data();
    void rightsAreTested();
    void modifyNeedsAChosenUser();
    void anotherWorkstationsChangeIsNotOverwritten();
    void deleteAsksAndKeepsTheLastUser_data();
    void deleteAsksAndKeepsTheLastUser();
    void clickDuringNewDropsTheEdit();
    void closeAsksWhileAnEditIsPending_data();
    void closeAsksWhileAnEditIsPending();
    void textsAreOnlyText();
    void activationCaptionsAndRefills();
    void disabledButtonsLookDisabled();
};

void TestUsers::listsUsersByNameAndShowsTheChosenOne()
{
    Office o;
    // Each user differs in language, rights and lawyer, so anything left over from the previously
    // chosen one would show after the next choice.
    o.addUser("Zoltán Zoé", "ZOE", "pw", 3, "101", "Dr. Bíró");
    o.addUser("Anna Kiss", "ANNA", "pw", 2, kAll, QVariant());
    o.addUser("Ábel Nagy", "ABEL", "pw", 1);
    o.addUser("Nincs Nyelve", "NINCS", "pw", 9); // no language row: not listed
    o.addUser(QVariant(), "NONAME", "pw", 1);     // an empty name is listed as empty text
    Window w(o);
    // The order ignores accents: "Ábel" stands before "Anna" as Abel would, whereas sorting by
    // character code would put Á after Z.
    QCOMPARE(w.listed(), (QStringList{"", "Ábel Nagy", "Anna Kiss", "Zoltán Zoé"}));
    QVERIFY(w.list()->selectedItems().isEmpty());
    QCOMPARE(w.focus(), w.list());
    QCOMPARE(w.buttons(), QStringLiteral("11011"));

    w.choose("Zoltán Zoé");
    QCOMPARE(w.box("felhnev")->text(), QStringLiteral("Zoltán Zoé"));
    QCOMPARE(w.box("loginnev")->text(), QStringLiteral("ZOE"));
    QCOMPARE(w.box("jelszo")->text(), QString()); // never the stored one
    QCOMPARE(w.box("felhnyelv")->text(), QStringLiteral("3"));
    QCOMPARE(w.combo("nyelve")->currentText(), QStringLiteral("English"));
    QCOMPARE(w.combo("alapugyved")->currentText(), QStringLiteral("Dr. Bíró"));
    QCOMPARE(w.ticks(), QStringLiteral("101000000000")); // a short rights string leaves the rest unticked
    QVERIFY(!w.rightsEnabled());

    w.choose("Anna Kiss");
    QCOMPARE(w.combo("nyelve")->currentText(), QStringLiteral("Deutsch"));
    // The user chosen before had "Dr. Bíró" here, so this also proves that a Null clears the box
    // instead of leaving the old text.
    QCOMPARE(w.combo("alapugyved")->currentText(), QString()); // Null
    QCOMPARE(w.ticks(), QStringLiteral("111111111111"));
    QCOMPARE(w.buttons(), QStringLiteral("11011"));
}

void TestUsers::idleBoxesAreLocked()
{
    Office o;
    o.addUser("Anna Kiss", "ANNA");
    Window w(o);
    w.choose("Anna Kiss");
    // The keys do reach the boxes; it is the read-only state that has to drop them. Anna stays
    // chosen and no edit is started, which is the idle state meant here.
    w.type("felhnev", "x");
    w.type("jelszo", "x");
    QCOMPARE(w.box("felhnev")->text(), QStringLiteral("Anna Kiss"));
    QCOMPARE(w.box("jelszo")->text(), QString());
    for (const char *name : {"nyelve", "alapugyved"}) {
        QComboBox *c = w.combo(name);
        const QString before = c->currentText();
        c->setFocus(Qt::TabFocusReason);
        // An editable combo box can change in two ways, by stepping through its entries and by
        // typing, so both are tried. Locking only the line edit would still let the Down key
        // through.
        QTest::keyClick(c, Qt::Key_Down);
        typeText(c, "q");
        QCOMPARE(c->currentText(), before);
    }
    QVERIFY(w.jog(1)->isChecked());
    // The box starts ticked because addUser grants all rights by default, so a click that got
    // through would untick it.
    QTest::mouseClick(w.jog(1), Qt::LeftButton);
    QVERIFY(w.jog(1)->isChecked());
}

void TestUsers::listsOfLanguagesAndLawyers()
{
    Office o;
    o.addUser("Anna Kiss", "ANNA");
    Window w(o);
    QComboBox *nyelve = w.combo("nyelve");
    QCOMPARE(nyelve->count(), 3);
    QCOMPARE(nyelve->itemText(1), QStringLiteral("Deutsch"));
    // The item data carries the language code, which is one more than the index: index 1,
    // "Deutsch", has code 2.
    QCOMPARE(nyelve->itemData(1).toInt(), 2);
    QComboBox *lawyers = w.combo("alapugyved");
    QStringList names;
    for (int i = 0; i < lawyers->count(); ++i)
        names << lawyers->itemText(i);
    QCOMPARE(names, (QStringList{"Dr. Ábrahám", "Dr. Bíró", "Dr. Varga"}));
    // A combo box normally makes its first entry current when it is filled. With nobody chosen the
    // text must stay empty, or the first lawyer would seem to be assigned.
    QCOMPARE(lawyers->currentText(), QString());

    // A refill keeps the texts the boxes show and the lists hold each entry once.
    w.click("g1");
    // A name outside the list is used on purpose: the refill can keep it only as free text,
    // neither replacing it with a listed lawyer nor adding it as a fourth entry.
    typeText(w.combo("alapugyved"), "Dr. Új");
    w.w.feltolt();
    QCOMPARE(lawyers->count(), 3);
    QCOMPARE(nyelve->count(), 3);
    QCOMPARE(lawyers->currentText(), QStringLiteral("Dr. Új"));
    QCOMPARE(nyelve->currentText(), QStringLiteral("Magyar"));
}

void TestUsers::keyboardChoosesFromTheList()
{
    Office o;
    o.addUser("Béla", "BELA");
    o.addUser("Anna", "ANNA");
    Window w(o);
    QCOMPARE(w.focus(), w.list());
    QCOMPARE(w.box("felhnev")->text(), QString()); // the focus alone chooses nobody
    // Anna was stored second but is first in the sorted list. The first Down must land on that top
    // row and not skip it, although the list already has the focus; the second one moves on to
    // Béla.
    QTest::keyClick(w.list(), Qt::Key_Down);
    QCOMPARE(w.box("felhnev")->text(), QStringLiteral("Anna"));
    QTest::keyClick(w.list(), Qt::Key_Down);
    QCOMPARE(w.box("felhnev")->text(), QStringLiteral("Béla"));
}

void TestUsers::newUserGetsEveryRight()
{
    Office o;
    // Anna holds the first right alone, so the twelve ticks expected after g1 cannot be carried
    // over from her. In the same way aktnyelv is 2 while her language is 1, which shows that a new
    // user takes the language of the session.
    o.addUser("Anna Kiss", "ANNA", "pw", 1, "10000000000000000000");
    o.state().aktnyelv = 2;
    Window w(o);
    w.choose("Anna Kiss");
    w.click("g1");
    QCOMPARE(w.buttons(), QStringLiteral("00101"));
    QCOMPARE(w.box("felhnev")->text(), QString());
    QCOMPARE(w.box("felhnyelv")->text(), QStringLiteral("2"));
    QCOMPARE(w.combo("nyelve")->currentText(), QStringLiteral("Deutsch"));
    QCOMPARE(w.ticks(), QStringLiteral("111111111111"));
    // A new user's rights are shown but cannot be changed yet; rightsStringFromTheBoxes covers
    // changing them by modifying a stored user.
    QVERIFY(!w.rightsEnabled());
    QCOMPARE(w.focus(), w.box("felhnev"));

    typeText(w.box("felhnev"), "Új Ember");
    // typeText would reach the next box without it; the Tab is here for the focus change, so the
    // boxes are left and entered as in normal use.
    QTest::keyClick(w.box("felhnev"), Qt::Key_Tab);
    typeText(w.box("loginnev"), "UJ");
    QTest::keyClick(w.box("loginnev"), Qt::Key_Tab);
    typeText(w.box("jelszo"), "Titok-1");
    w.type("alapugyved", "Dr. Bíró");
    w.click("g3");

    const QVariantList r = o.row("Új Ember");
    // Guards the indexing below: QCOMPARE leaves the test when it fails, so an unsaved user is
    // reported here and r[1] is never read from an empty list.
    QCOMPARE(r.size(), 6);
    QCOMPARE(r[1].toString(), QStringLiteral("UJ"));
    // Two separate checks: the stored text has the form of a hash, so it is not the typed
    // password, and it matches that password.
    QVERIFY(db::isPasswordHash(r[2].toString()));
    QVERIFY(db::verifyPassword(r[2].toString(), "Titok-1"));
    QCOMPARE(r[3].toInt(), 2);
    QCOMPARE(r[4].toString(), kAll);
    QCOMPARE(r[5].toString(), QStringLiteral("Dr. Bíró"));

    QCOMPARE(w.listed(), (QStringList{"Anna Kiss", "Új Ember"}));
    QVERIFY(w.list()->selectedItems().isEmpty());
    QCOMPARE(w.buttons(), QStringLiteral("11011"));
    for (const char *b : {"felhnev", "loginnev", "jelszo"})
        QCOMPARE(w.box(b)->text(), QString());
    QCOMPARE(w.combo("nyelve")->currentText(), QString());
    QCOMPARE(w.combo("alapugyved")->currentText(), QString());
    QVERIFY(!w.box("felhnev")->isReadOnly()); // the boxes stay unlocked after a save
}

void TestUsers::loginNameUpperCasedByThePasswordBox_data()
{
    QTest::addColumn<bool>("enterPasswordBox");
    QTest::addColumn<QString>("stored");
    // Upper-casing belongs to entering the password box, not to saving. Skipping that box
    // therefore stores the login name as typed. The ő checks a letter outside Latin-1.
    QTest::newRow("password box entered") << true << "KISS ŐRS";
    QTest::newRow("password box never entered") << false << "kiss őrs";
}

void TestUsers::loginNameUpperCasedByThePasswordBox()
{
    QFETCH(bool, enterPasswordBox);
    QFETCH(QString, stored);
    Office o;
    Window w(o);
    w.click("g1");
    typeText(w.box("felhnev"), "Kiss Őrs");
    w.type("loginnev", "kiss őrs");
    if (enterPasswordBox) {
        QTest::mouseClick(w.box("jelszo"), Qt::LeftButton);
        QCOMPARE(w.box("loginnev")->text(), stored);
    }
    w.click("g3");
    QCOMPARE(o.row("Kiss Őrs").value(1).toString(), stored);
    QCOMPARE(o.row("Kiss Őrs").value(2).toString(), QString()); // an empty password is stored as empty text
    // Also catches a row that was never saved: value(2) of an empty list is an invalid QVariant,
    // which would pass the text comparison above but counts as null.
    QVERIFY(!o.row("Kiss Őrs").value(2).isNull());
}

void TestUsers::newUserWithoutNameIsNotSaved()
{
    Office o;
    o.addUser("Anna", "ANNA");
    Window w(o);
    w.click("g1");
    w.type("loginnev", "NEVTELEN");
    // Saving without a name gives no message. The edit simply ends: nothing is inserted, the
    // buttons go back to idle and the typed login name is cleared.
    w.click("g3");
    QCOMPARE(o.users(), 1);
    QVERIFY(o.boxes.shown.isEmpty());
    QCOMPARE(w.buttons(), QStringLiteral("11011"));
    QCOMPARE(w.box("loginnev")->text(), QString());
}

void TestUsers::rightsStringFromTheBoxes()
{
    Office o;
    o.addUser("Anna", "ANNA", "pw", 1, kAll);
    Window w(o);
    w.choose("Anna");
    w.click("g2");
    QVERIFY(w.rightsEnabled());
    // All twelve boxes start ticked, so one click on each of the other nine leaves 1, 2 and 11.
    for (int n = 1; n <= 12; ++n)
        if (n != 1 && n != 2 && n != 11)
            QTest::mouseClick(w.jog(n), Qt::LeftButton);
    QCOMPARE(w.ticks(), QStringLiteral("110000000010"));
    w.click("g3");
    // The twelve characters from the boxes, 110000000010, followed by eight ones for the positions
    // that have no box, as they were in the stored string. The length stays 20.
    QCOMPARE(o.row("Anna").value(4).toString(), QStringLiteral("11000000001011111111"));
    QVERIFY(!w.rightsEnabled());
    QCOMPARE(w.ticks(), QStringLiteral("110000000010")); // the ticks stay as they were
}

void TestUsers::ownPasswordOnly_data()
{
    QTest::addColumn<QString>("loggedIn");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("unlocked");
    // The password box opens only if the logged-in name equals the chosen user's name exactly,
    // letter case included. An own box left empty means that the password is kept, not that it is
    // emptied.
    QTest::newRow("own row, new password") << "Kiss Anna" << "Új-jelszó'%;" << true;
    QTest::newRow("own row, box left empty") << "Kiss Anna" << "" << true;
    QTest::newRow("another user's row") << "Nagy Béla" << "hacked" << false;
    QTest::newRow("name differs in letter case") << "kiss anna" << "hacked" << false;
}

void TestUsers::ownPasswordOnly()
{
    QFETCH(QString, loggedIn);
    QFETCH(QString, typed);
    QFETCH(bool, unlocked);
    Office o;
    const QString old = db::hashPassword("régi");
    o.addUser("Kiss Anna", "KISS", old);
    o.addUser("Nagy Béla", "NAGY", "plain");
    o.state().aktfelhnev = loggedIn;
    Window w(o);
    w.choose("Kiss Anna");
    w.click("g2");
    QCOMPARE(w.buttons(), QStringLiteral("00101"));
    // Only the password depends on who is logged in; the name box opens in every row.
    QCOMPARE(w.box("jelszo")->isReadOnly(), !unlocked);
    QVERIFY(!w.box("felhnev")->isReadOnly());
    w.type("jelszo", typed);
    w.click("g3");
    const QString stored = o.row("Kiss Anna").value(2).toString();
    // Of the four rows only the first gets here. In the others the save must leave the old hash
    // exactly as it was, even though keys were sent to the box in two of them.
    if (unlocked && !typed.isEmpty()) {
        QVERIFY(db::isPasswordHash(stored));
        QVERIFY(db::verifyPassword(stored, typed));
    } else {
        QCOMPARE(stored, old);
    }
    QCOMPARE(o.row("Nagy Béla").value(2).toString(), QStringLiteral("plain"));
}

void TestUsers::languageBoxSetsTheCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("code");
    // The user starts with code 2, so a 2 afterwards means that the typed text matched no entry
    // and the code was left alone. The match is exact: "english" does not find "English".
    QTest::newRow("a name of the list") << "English" << 3;
    QTest::newRow("a name not in the list") << "Klingon" << 2;
    QTest::newRow("letter case differs") << "english" << 2;
}

void TestUsers::languageBoxSetsTheCode()
{
    QFETCH(QString, typed);
    QFETCH(int, code);
    Office o;
    o.addUser("Anna", "ANNA", "pw", 2);
    Window w(o);
    w.choose("Anna");
    w.click("g2");
    QComboBox *nyelve = w.combo("nyelve");
    nyelve->setFocus(Qt::TabFocusReason);
    // Selected so that the typed name replaces "Deutsch" instead of being added to it.
    nyelve->lineEdit()->selectAll();
    typeText(nyelve, typed);
    // The code is checked after leaving the box, since that is when the text is looked up.
    QTest::keyClick(nyelve, Qt::Key_Tab);
    QCOMPARE(w.box("felhnyelv")->text(), QString::number(code));
    w.click("g3");
    QCOMPARE(o.row("Anna").value(3).toInt(), code);

    // Choosing with the arrow keys, then leaving the box.
    w.choose("Anna");
    w.click("g2");
    nyelve->setFocus(Qt::TabFocusReason);
    // The entries stand in code order, so one step up lowers the code by one: 3 becomes 2 in the
    // "English" row, and 2 becomes 1 in the other two.
    QTest::keyClick(nyelve, Qt::Key_Up);
    QTest::mouseClick(w.box("felhnev"), Qt::LeftButton);
    QCOMPARE(w.box("felhnyelv")->text(), QString::number(code - 1));
}

void TestUsers::rightsAreTested_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("right");
    QTest::newRow("Új needs 8") << "g1" << 8;
    QTest::newRow("Módosít needs 10") << "g2" << 10;
    QTest::newRow("Töröl needs 9") << "g4" << 9;
}

void TestUsers::rightsAreTested()
{
    QFETCH(QString, button);
    QFETCH(int, right);
    Office o;
    o.addUser("Anna", "ANNA");
    o.addUser("Béla", "BELA");
    // Rights are numbered from 1 and the string is indexed from 0, so right 8 is character 7. All
    // other rights stay granted, which ties the refusal to this one position.
    o.state().aktjog[right - 1] = QLatin1Char('0');
    Window w(o);
    w.choose("Anna");
    w.click(button);
    // Exactly one message, the refusal. For g4 this also shows that the right is tested before the
    // delete question is asked.
    QCOMPARE(o.boxes.texts(), QStringList{core::uzenet(o.program(), "nincsjog")});
    QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::Information);
    QCOMPARE(w.buttons(), QStringLiteral("11011"));
    QCOMPARE(w.box("felhnev")->text(), QStringLiteral("Anna"));
    QVERIFY(w.box("felhnev")->isReadOnly());
    QCOMPARE(o.users(), 2);
}

// Another workstation changes the chosen user between the choice and the save or delete:
// neither overwrites nor removes that change, and the boxes keep what was typed.
void TestUsers::anotherWorkstationsChangeIsNotOverwritten()
{
    Office o;
    o.addUser("Anna", "ANNA");
    o.addUser("Béla", "BELA");
    const auto other = o.openDirect();
    Window w(o);
    w.choose("Anna");
    w.click("g2");
    w.box("loginnev")->clear();
    w.type("loginnev", "ANNA2");
    // The change is made to a column the edit did not touch. The save must still be refused,
    // because the row is no longer the one that was loaded.
    other->execute(db::Query("UPDATE felhasznalo SET felhjog = ? WHERE felhnev = 'Anna'", {QString(20, QLatin1Char('0'))}));
    w.click("g3");
    QCOMPARE(o.boxes.shown.size(), 1);
    QCOMPARE(w.box("loginnev")->text(), QStringLiteral("ANNA2"));
    // The login name is still the old one and the rights are the other workstation's, so the
    // refused save wrote no part of the row.
    QCOMPARE(o.row("Anna").value(1).toString(), QStringLiteral("ANNA"));
    QCOMPARE(o.row("Anna").value(4).toString(), QString(20, QLatin1Char('0')));

    w.click("g5");
    o.boxes.answers << ui::Answer::Yes << ui::Answer::Yes;
    Window again(o);
    again.choose("Béla");
    // Made after the choice, so the window still holds the old login name when the delete is
    // confirmed. The row must then survive with its new value.
    other->execute(db::Query("UPDATE felhasznalo SET loginnev = 'BELA.K' WHERE felhnev = 'Béla'"));
    again.click("g4");
    QCOMPARE(o.users(), 2);
    QCOMPARE(o.row("Béla").value(1).toString(), QStringLiteral("BELA.K"));
}

void TestUsers::modifyNeedsAChosenUser()
{
    Office o;
    o.addUser("Anna", "ANNA");
    // With no rights at all, a rights test would show the refusal. That no box appears proves the
    // missing choice is noticed first.
    o.state().aktjog = QString(20, QLatin1Char('0'));
    Window w(o);
    w.click("g2"); // nobody chosen: not even the right is tested
    QVERIFY(o.boxes.shown.isEmpty());
    QCOMPARE(w.buttons(), QStringLiteral("11011"));
}

void TestUsers::deleteAsksAndKeepsTheLastUser_data()
{
    QTest::addColumn<int>("users");
    QTest::addColumn<bool>("choose");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("left");
    QTest::newRow("Yes deletes") << 2 << true << true << 1 << 1;
    QTest::newRow("No keeps") << 2 << true << false << 1 << 2;
    // The question is asked even for the last user; the delete is turned down only after the Yes,
    // with no second box.
    QTest::newRow("the last user stays") << 1 << true << true << 1 << 1;
    QTest::newRow("nobody chosen: no question") << 2 << false << true << 0 << 2;
}

void TestUsers::deleteAsksAndKeepsTheLastUser()
{
    QFETCH(int, users);
    QFETCH(bool, choose);
    QFETCH(bool, yes);
    QFETCH(int, questions);
    QFETCH(int, left);
    Office o;
    o.addUser("Anna", "ANNA");
    if (users > 1)
        o.addUser("Béla", "BELA");
    Window w(o);
    if (choose)
        w.choose("Anna");
    // Queued before the click because the question is asked and answered while the click is
    // handled. With nobody chosen it stays unused.
    o.boxes.answers << (yes ? ui::Answer::Yes : ui::Answer::No);
    w.click("g4");
    QCOMPARE(o.boxes.shown.size(), questions);
    if (questions) {
        QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::Confirmation);
        QCOMPARE(o.boxes.shown.first().text, core::uzenet(o.program(), "torol"));
    }
    QCOMPARE(o.users(), left);
    QCOMPARE(w.list()->count(), left);
    if (left < users)
        QVERIFY(o.row("Anna").isEmpty());
    // This branch includes the last user, who is kept in the table: after a Yes the boxes are
    // cleared and the choice is dropped whether or not a row was deleted.
    if (yes && choose) {
        QCOMPARE(w.box("felhnev")->text(), QString());
        QVERIFY(w.list()->selectedItems().isEmpty());
    } else {
        QCOMPARE(w.box("felhnev")->text(), choose ? QStringLiteral("Anna") : QString());
    }
}

void TestUsers::clickDuringNewDropsTheEdit()
{
    Office o;
    o.addUser("Anna", "ANNA", "pw", 3, "0101");
    Window w(o);
    w.click("g1");
    typeText(w.box("felhnev"), "Félbehagyott");
    w.choose("Anna");
    QCOMPARE(w.box("felhnev")->text(), QStringLiteral("Anna"));
    QCOMPARE(w.combo("nyelve")->currentText(), QStringLiteral("English"));
    QCOMPARE(w.ticks(), QStringLiteral("010100000000"));
    QCOMPARE(w.buttons(), QStringLiteral("00101")); // the buttons are not changed
    // The buttons still show an edit, but the new user was given up with the click on the list.
    // This save only returns the window to idle: no row is added, and Anna's four-character rights
    // string stays as it was.
    w.click("g3");
    QCOMPARE(o.users(), 1);
    QCOMPARE(o.row("Anna").value(4).toString(), QStringLiteral("0101"));
    QCOMPARE(w.buttons(), QStringLiteral("11011"));
}

void TestUsers::closeAsksWhileAnEditIsPending_data()
{
    QTest::addColumn<bool>("pending");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("byButton"); // else the window manager closes it
    QTest::newRow("idle closes at once") << false << false << true << true;
    QTest::newRow("New, No stays with the edit") << true << false << false << true;
    QTest::newRow("New, Yes drops the edit") << true << true << true << true;
    QTest::newRow("window manager, No stays") << true << false << false << false;
    QTest::newRow("window manager, Yes closes") << true << true << true << false;
}

void TestUsers::closeAsksWhileAnEditIsPending()
{
    QFETCH(bool, pending);
    QFETCH(bool, yes);
    QFETCH(bool, closes);
    QFETCH(bool, byButton);
    Office o;
    o.addUser("Anna", "ANNA");
    Window w(o);
    if (pending) {
        w.click("g1");
        typeText(w.box("felhnev"), "Béla");
    }
    o.boxes.answers << (yes ? ui::Answer::Yes : ui::Answer::No);
    if (byButton)
        w.click("g5");
    else
        w.w.close();
    QCOMPARE(o.boxes.texts(), pending ? QStringList{core::uzenet(o.program(), "ments")} : QStringList{});
    QCOMPARE(w.w.isVisible(), !closes);
    if (!closes) {
        QCOMPARE(w.box("felhnev")->text(), QStringLiteral("Béla"));
        QCOMPARE(w.buttons(), QStringLiteral("00101"));
        w.click("g3"); // the edit goes on and saves
        QVERIFY(!o.row("Béla").isEmpty());
    }
    // Two users where the window stayed, since the edit was then saved. One where it closed: the
    // pending "Béla" was dropped, not saved on the way out.
    QCOMPARE(o.users(), closes ? 1 : 2);
    // Escape never closes the window: it has no close box.
    if (!closes) {
        QTest::keyClick(w.list(), Qt::Key_Escape);
        QVERIFY(w.w.isVisible());
    }
}

void TestUsers::textsAreOnlyText()
{
    Office o;
    o.addUser("Anna", "ANNA");
    Window w(o);
    // Quotes, semicolons, percent signs and letters outside Latin-1 must come back unchanged from
    // the table and in the list, so none of them may be read as part of a statement or a pattern.
    const QString name = QStringLiteral("O'Brien; 100% Ωmega \"Ő\"");
    const QString login = QStringLiteral("ŐR'%;--");
    w.click("g1");
    typeText(w.box("felhnev"), name);
    w.type("loginnev", login);
    w.type("alapugyved", "Dr. '; DROP TABLE ugyvedek;--");
    w.click("g3");
    QVERIFY(o.boxes.shown.isEmpty());
    const QVariantList r = o.row(name);
    QCOMPARE(r.value(1).toString(), login);
    QCOMPARE(r.value(5).toString(), QStringLiteral("Dr. '; DROP TABLE ugyvedek;--"));
    QCOMPARE(w.listed(), (QStringList{"Anna", name}));
    // The lawyer's name typed above belongs to the user's row alone and does not become a fourth
    // entry of the box.
    QCOMPARE(w.combo("alapugyved")->count(), 3);

    // A name longer than its column cannot be typed.
    w.click("g1");
    // Eighty characters are typed and the box stops at fifty, so an overlong name never gets as
    // far as the save.
    typeText(w.box("felhnev"), QString(80, QLatin1Char('x')));
    QCOMPARE(w.box("felhnev")->text().size(), 50);
}

void TestUsers::activationCaptionsAndRefills()
{
    Office o;
    o.addUser("Anna", "ANNA");
    o.state().aktnyelv = 2;
    Window w(o);
    QCOMPARE(ui::controlText(w.c("sz1")), QStringLiteral("Benutzer"));
    QCOMPARE(ui::controlText(w.c("g5")), QStringLiteral("Schließen"));
    QCOMPARE(ui::controlText(w.c("sz6")), QStringLiteral("Mandanten"));

    // Coming back from a message box: the chosen user and the list stay.
    w.choose("Anna");
    // Added behind the window's back as a probe: if regaining activation read the users again,
    // Béla would appear in the list and the choice could be lost.
    o.addUser("Béla", "BELA");
    QMessageBox box(&w.w);
    // show() and not exec(), which would block here. The box only has to take the activation away,
    // so that the window gets it back as after a real message.
    box.show();
    QApplication::setActiveWindow(&box);
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.hide();
    QApplication::setActiveWindow(&w.w);
    QVERIFY(QTest::qWaitForWindowActive(&w.w));
    QCOMPARE(w.listed(), QStringList{"Anna"});
    QCOMPARE(w.box("felhnev")->text(), QStringLiteral("Anna"));

    // Shown anew, the window reads the users again.
    w.w.hide();
    w.w.show();
    QApplication::setActiveWindow(&w.w);
    QVERIFY(QTest::qWaitForWindowActive(&w.w));
    QCOMPARE(w.listed(), (QStringList{"Anna", "Béla"}));
    QCOMPARE(w.focus(), w.list());
}

// The coloured buttons too: a disabled button shows no black caption.
void TestUsers::disabledButtonsLookDisabled()
{
    Office o;
    o.addUser("Anna Kiss", "ANNA");
    Window w(o);
    // A failed check returns from the lambda only, so the second state is still tested after a
    // failure in the first. Between the two states g1 to g4 are each seen both enabled and
    // disabled; g5 is enabled in both.
    auto check = [&](const QString &expected) {
        QCOMPARE(w.buttons(), expected);
        for (int n = 1; n <= 5; ++n) {
            auto *b = w.c<QPushButton>(QStringLiteral("g%1").arg(n));
            // The comparison works both ways: an enabled button must have dark pixels and a
            // disabled one must have none. Without the first half, a button drawn with no caption
            // would pass.
            QVERIFY2((darkPixels(b) > 0) == b->isEnabled(), qPrintable(b->objectName() + QLatin1Char(' ') + b->text()));
        }
    };
    check(QStringLiteral("11011"));
    w.click("g1");
    check(QStringLiteral("00101"));
}

// Supplies main() with the QApplication the widgets need. The moc output is included below because
// the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestUsers)
#include "tst_users.moc"

/*
 * Drives the login window over the main menu with keys and clicks, and checks who is logged in
 * afterwards. Opening the window clears the current user and rights; going on to the password
 * looks the typed name up in felhasznalo and puts the stored spelling in the box, or empties it
 * with a message; Enter or OK then tests the password. A match copies the row into
 * program().state(), sets the menu's language and user text and closes the window. Each test
 * builds an Office first and the window on top of it. Lookups follow the focus, so the window has
 * to be active before keys are sent.
 */
#include "Alap.h"
#include "Captions.h"
#include "Form.h"
#include "Frame.h"
#include "Login.h"
#include "TestOffice.h"
#include "Workgroup.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using test::TestOffice;

namespace {

// Types any text one key at a time; QTest::keyClicks takes Latin-1 alone.
void typeText(QWidget *w, const QString &text)
{
    // The box inserts the text carried by the event, so the key code can stay unknown. Each QChar
    // goes as a key of its own, which suits letters such as ő or Ж that take one UTF-16 unit.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Character n of this string stands for right n, and only "1" grants it. Ten zeros therefore
// refuse rights 1 to 10 by their value and those above by the missing character.
const QString kLoggedOut = QStringLiteral("0000000000");
const QString kAll = QString(20, QLatin1Char('1'));

// A started program: the frame with its main menu, the database open.
struct Office : TestOffice {
    // Needs program() from the base, which is built before it and destroyed after it.
    core::Frame frame{program()};
    explicit Office(bool kelllogon = true)
    {
        {
            auto d = openDirect();
            // Written through a direct connection that closes with this block, so the setting is
            // in place when the main menu starts.
            d->execute(db::Query("UPDATE parameterek SET kelllogon = ?", {kelllogon ? 1 : 0}));
        }
        test::startMainMenu(frame);
    }
    core::Alap *menu() { return frame.mainMenu(); }
    core::Adateler &state() { return program().state(); }
    db::Database &db() { return *program().database(); }
    // The parameters are QVariant so that a test can store Null by passing QVariant(). The
    // defaults make a user with language 1, all rights and no default lawyer.
    void addUser(const QVariant &felhnev, const QVariant &loginnev, const QVariant &jelszo, const QVariant &felhnyelv = 1,
                 const QVariant &felhjog = kAll, const QVariant &alapugyv = QString())
    {
        db().execute(db::Query("INSERT INTO felhasznalo (felhnev, loginnev, jelszo, felhnyelv, felhjog, alapugyv) "
                               "VALUES (?, ?, ?, ?, ?, ?)",
                               {felhnev, loginnev, jelszo, felhnyelv, felhjog, alapugyv}));
    }
    QString storedPassword(const QString &felhnev)
    {
        // Gives an empty string for a missing user as well as for a Null or empty password, so a
        // test that expects "" cannot tell these apart.
        const auto r = db().select(db::Query("SELECT jelszo FROM felhasznalo WHERE felhnev = ?", {felhnev}));
        return r.rows.isEmpty() ? QString() : r.rows.first().value(0).toString();
    }
    QString menuText(const char *control) { return ui::controlText(ui::control(menu(), QString::fromLatin1(control))); }
};

// The login window shown over the menu and made active, as the "Login" button leaves it.
struct LoginWindow {
    // Declare this after its Office: locals are destroyed in reverse order, and the window is
    // built on that office's program and menu.
    core::Login w;
    explicit LoginWindow(Office &o) : w(o.program(), o.menu())
    {
        w.show();
        // Qt gives keyboard focus only to widgets of the active window. Without the wait,
        // focusWidget() could be null and the focus-driven lookup would not run.
        QApplication::setActiveWindow(&w);
        if (!QTest::qWaitForWindowActive(&w))
            qFatal("the login window did not become active");
    }
    QLineEdit *login1() { return w.findChild<QLineEdit *>("login1"); }
    QLineEdit *login2() { return w.findChild<QLineEdit *>("login2"); }
    QWidget *focus() { return QApplication::focusWidget(); }
    void enter(QWidget *box) { QTest::keyClick(box, Qt::Key_Return); }
    void typeName(const QString &name) { typeText(login1(), name); }
    // Name, Enter, password, Enter: the way users log in.
    void logIn(const QString &name, const QString &password)
    {
        // For a name of two or more characters, Enter runs the lookup and moves to the password
        // box, so the name is settled before the password is typed.
        typeName(name);
        enter(login1());
        login2()->setFocus(Qt::TabFocusReason); // a one-character name leaves the focus behind
        typeText(login2(), password);
        enter(login2());
    }
};

} // namespace

class TestLogin : public QObject {
    Q_OBJECT
private slots:
    void openingLogsOut();
    void cancelLeavesNobodyLoggedIn_data();
    void cancelLeavesNobodyLoggedIn();
    void nameLookupOnEnteringThePassword_data();
    void nameLookupOnEnteringThePassword();
    void oneCharacterNameIsLookedUpAtThePassword();
    void namesAreOnlyText_data();
    void namesAreOnlyText();
    void passwordTest_data();
    void passwordTest();
    void okButtonActsAsEnterAndNeedsAPassword();
    void twoUsersWithOneLoginName();
    void languageOfTheUser_data();
    void languageOfTheUser();
    void rowValuesBecomeTheState_data();
    void rowValuesBecomeTheState();
    void comingBackToTheWindowIsNoNewActivation();
};

void TestLogin::openingLogsOut()
{
    // The state is filled as if a user were logged in with German as the language; what the window
    // clears and what it leaves can then be told apart.
    Office o;
    o.state().aktfelhnev = "Kovács Anna";
    o.state().aktjog = kAll;
    o.state().aktnyelv = 2;
    o.state().aktalapugyv = "Dr. Varga";
    o.menu()->setUserText("Benutzer :  Kovács Anna");

    LoginWindow l(o);
    QCOMPARE(o.state().aktfelhnev, QString());
    // The rights become ten zeros, not an empty string.
    QCOMPARE(o.state().aktjog, kLoggedOut);
    QCOMPARE(o.state().aktnyelv, 2); // the language and the default lawyer stay
    QCOMPARE(o.state().aktalapugyv, QStringLiteral("Dr. Varga"));
    QCOMPARE(o.menu()->userText(), QString());
    QCOMPARE(l.focus(), l.login1());
    // Captioned in the current language.
    QCOMPARE(ui::controlText(ui::control(&l.w, "sz1")), QStringLiteral("Anmeldung"));
    QCOMPARE(ui::controlText(ui::control(&l.w, "g1")), QStringLiteral("Abbrechen"));
    // Tab order: login1, login2, OK, Cancel; the label boxes take no focus.
    QStringList order;
    // With the name box empty, Tab sets off no lookup that could send the focus back. The fourth
    // Tab leaves Cancel and wraps round to login1, which the check after the loop relies on.
    for (int i = 0; i < 4; ++i) {
        order << l.focus()->objectName();
        QTest::keyClick(l.focus(), Qt::Key_Tab);
    }
    QCOMPARE(order, (QStringList{"login1", "login2", "g2", "g1"}));
    QCOMPARE(l.focus(), l.login1());
    QCOMPARE(l.login2()->echoMode(), QLineEdit::Password);
    // A label box that took focus would also turn up in the Tab order above.
    QCOMPARE(ui::control(&l.w, "sz2")->focusPolicy(), Qt::NoFocus);
}

void TestLogin::cancelLeavesNobodyLoggedIn_data()
{
    QTest::addColumn<bool>("kelllogon");
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel, no login required") << false << "cancel";
    QTest::newRow("close box, login required") << true << "close";
    QTest::newRow("Escape, no login required") << false << "escape";
}

void TestLogin::cancelLeavesNobodyLoggedIn()
{
    QFETCH(bool, kelllogon);
    QFETCH(QString, how);
    Office o(kelllogon);
    // Set before the window opens, so the zeros found later come from the opening and not from the
    // start of the program.
    o.state().aktjog = kAll; // a user was logged in
    bool closed = false;
    // The script runs while the dialog is open and gets that dialog as its argument. A failed
    // check in here would leave only the lambda, so the outcome goes out through closed, which
    // stays false on the early return too.
    o.dialogs.script = [&](QDialog &d) {
        QApplication::setActiveWindow(&d);
        if (!QTest::qWaitForWindowActive(&d))
            return;
        if (how == "cancel")
            QTest::mouseClick(d.findChild<QPushButton *>("g1"), Qt::LeftButton);
        else if (how == "close")
            d.close();
        else
            QTest::keyClick(d.findChild<QLineEdit *>("login1"), Qt::Key_Escape);
        closed = !d.isVisible();
    };
    // This g1 is the menu's login button; the g1 clicked in the script is the Cancel button of the
    // login window.
    QTest::mouseClick(o.menu()->findChild<QPushButton *>("g1"), Qt::LeftButton);
    QCOMPARE(o.dialogs.shown, QStringList{"Login"});
    QVERIFY(closed);
    QCOMPARE(o.state().aktjog, kLoggedOut);
    // Even where a login is required, closing the window leaves the menu open, only without
    // rights.
    QVERIFY(o.menu()->isVisible());

    // Every right-tested button now refuses: right 2 by its "0", right 11 by the length.
    for (const char *button : {"g4", "g11"})
        QTest::mouseClick(o.menu()->findChild<QPushButton *>(button), Qt::LeftButton);
    const QString nincsjog = core::uzenet(o.program(), "nincsjog");
    // One refusal for each button, and no other box from the cancelled login.
    QCOMPARE(o.boxes.texts(), (QStringList{nincsjog, nincsjog}));
}

void TestLogin::nameLookupOnEnteringThePassword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how"); // how the focus reaches login2
    // Read only when the name is found or not looked up; after an unknown name the focus has to be
    // back in login1 whatever this column says.
    QTest::addColumn<bool>("movesOn");
    QTest::addColumn<QString>("nameAfter");
    QTest::addColumn<bool>("nincs");

    QTest::newRow("Enter, lower case finds upper") << "kovacs" << "enter" << true << "KOVACS" << false;
    QTest::newRow("Tab finds") << "Kovacs" << "tab" << true << "KOVACS" << false;
    QTest::newRow("click finds") << "kovacs" << "click" << true << "KOVACS" << false;
    // Two characters are enough for a lookup, and "ko" must not find KOVACS by its beginning.
    QTest::newRow("Enter, unknown name") << "ko" << "enter" << true << "" << true;
    QTest::newRow("Tab, unknown name") << "nagy" << "tab" << true << "" << true;
    QTest::newRow("click, unknown name") << "nagy" << "click" << true << "" << true;
    // With a single character Enter does nothing at all, while Tab moves on but skips the lookup.
    QTest::newRow("Enter, one character stays") << "k" << "enter" << false << "k" << false;
    QTest::newRow("Tab, one character: no lookup") << "k" << "tab" << true << "k" << false;
}

void TestLogin::nameLookupOnEnteringThePassword()
{
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QFETCH(bool, movesOn);
    QFETCH(QString, nameAfter);
    QFETCH(bool, nincs);
    Office o;
    o.addUser("Kovács Anna", "KOVACS", "titok");
    LoginWindow l(o);
    l.typeName(typed);
    if (how == "enter")
        l.enter(l.login1());
    else if (how == "tab")
        QTest::keyClick(l.login1(), Qt::Key_Tab);
    else
        QTest::mouseClick(l.login2(), Qt::LeftButton);

    // After a hit the box holds the spelling of the row, not the typed one: "kovacs" becomes
    // KOVACS.
    QCOMPARE(l.login1()->text(), nameAfter);
    QCOMPARE(o.boxes.texts(), nincs ? QStringList{core::uzenet(o.program(), "nincs")} : QStringList{});
    if (nincs) {
        QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::Information);
        // The box is empty by now and has the focus again, ready for another name.
        QCOMPARE(l.focus(), l.login1());
    } else {
        QCOMPARE(l.focus(), movesOn ? l.login2() : l.login1());
    }
    QVERIFY(l.w.isVisible());
}

void TestLogin::oneCharacterNameIsLookedUpAtThePassword()
{
    Office o;
    o.addUser("Kovács Anna", "KOVACS", "titok");
    LoginWindow l(o);
    l.typeName("k");
    // Tab leaves "k" unchecked, so the window reaches the password box with a name nobody has
    // looked up.
    QTest::keyClick(l.login1(), Qt::Key_Tab);
    QVERIFY(o.boxes.shown.isEmpty());
    typeText(l.login2(), "titok");
    l.enter(l.login2());
    // Enter in the password box makes up for the skipped lookup. No user is called "k", so the
    // answer is the unknown-name message and not the wrong-password one, and the user starts again
    // at the name.
    QCOMPARE(o.boxes.texts(), QStringList{core::uzenet(o.program(), "nincs")});
    QCOMPARE(l.login1()->text(), QString());
    QCOMPARE(l.focus(), l.login1());
    QCOMPARE(o.state().aktjog, kLoggedOut);
    QVERIFY(l.w.isVisible());
}

void TestLogin::namesAreOnlyText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("found");
    QTest::newRow("quote and semicolon") << "O'NEIL;" << "o'neil;" << true;
    // SQLite's own case folding covers ASCII alone, so this row and the Cyrillic one need a
    // comparison that knows more letters.
    QTest::newRow("Hungarian letters fold") << "ŐRSÉG" << "őrség" << true;
    QTest::newRow("Cyrillic folds") << "ЖУКОВ" << "жуков" << true;
    QTest::newRow("accents are kept") << "ORSEG" << "őrség" << false;
    // Two signs, because a single character would not be looked up on Enter.
    QTest::newRow("percent is no wildcard") << "KOVACS" << "%%" << false;
    QTest::newRow("no quote injection") << "KOVACS" << "x' OR '1'='1" << false;
}

void TestLogin::namesAreOnlyText()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, found);
    Office o;
    // The password carries SQL of its own, since it is compared at login and written back as a
    // hash.
    o.addUser("Név", stored, "jelszó'; DROP TABLE felhasznalo;--");
    LoginWindow l(o);
    l.typeName(typed);
    l.enter(l.login1());
    // Where a row is found, its stored name is the typed one in capitals, so toUpper() gives the
    // expected spelling.
    QCOMPARE(l.login1()->text(), found ? typed.toUpper() : QString());
    QCOMPARE(o.boxes.shown.size(), found ? 0 : 1);
    if (found) {
        typeText(l.login2(), "jelszó'; DROP TABLE felhasznalo;--");
        l.enter(l.login2());
        QVERIFY(!l.w.isVisible());
        QCOMPARE(o.state().aktfelhnev, QStringLiteral("Név"));
    }
    // The single row is still there, so none of the typed texts ran as SQL.
    QCOMPARE(o.db().select(db::Query("SELECT count(*) FROM felhasznalo")).rows.first().value(0).toInt(), 1);
}

void TestLogin::passwordTest_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("match");

    // Made from the same password as the plain rows, so both ways of storing it face the same
    // right and wrong inputs.
    const QString hash = db::hashPassword("Titok-ő");
    QTest::newRow("plain text, exact") << QVariant("Titok-ő") << "Titok-ő" << true;
    QTest::newRow("plain text, other letter case") << QVariant("Titok-ő") << "titok-ő" << false;
    QTest::newRow("plain text, quote percent semicolon") << QVariant("a'b%c;d") << "a'b%c;d" << true;
    QTest::newRow("hash, right password") << QVariant(hash) << "Titok-ő" << true;
    QTest::newRow("hash, other letter case") << QVariant(hash) << "TITOK-Ő" << false;
    // A stored hash is not itself a password: typing its exact text is refused.
    QTest::newRow("hash, the stored text typed") << QVariant(hash) << hash << false;
    // A user without a password cannot log in: the empty and the Null value refuse what is typed,
    // and an empty entry is not tested at all, as the OK button test shows.
    QTest::newRow("empty stored password") << QVariant("") << "x" << false;
    QTest::newRow("Null stored password") << QVariant() << "x" << false;
}

void TestLogin::passwordTest()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, typed);
    QFETCH(bool, match);
    Office o;
    o.addUser("Kovács Anna", "KOVACS", stored, 1, "11111111111111111111", "Dr. Varga");
    LoginWindow l(o);
    l.logIn("kovacs", typed);

    // No box ever shows what was typed.
    for (const QString &t : o.boxes.texts())
        QVERIFY(!t.contains(typed));
    if (match) {
        QVERIFY(o.boxes.shown.isEmpty());
        QVERIFY(!l.w.isVisible());
        // The result tells whoever opened the dialog that the login succeeded and was not
        // cancelled.
        QCOMPARE(l.w.result(), int(QDialog::Accepted));
        QCOMPARE(o.state().aktfelhnev, QStringLiteral("Kovács Anna"));
        QCOMPARE(o.state().aktjog, kAll);
        QCOMPARE(o.state().aktalapugyv, QStringLiteral("Dr. Varga"));
        QCOMPARE(o.menu()->userText(), QStringLiteral("Felhasználó :  Kovács Anna"));
        // A plain-text row now holds the hash; a hashed row is left as it was.
        const QString now = o.storedPassword("Kovács Anna");
        QVERIFY(db::isPasswordHash(now));
        QVERIFY(db::verifyPassword(now, typed));
        if (db::isPasswordHash(stored.toString()))
            QCOMPARE(now, stored.toString());
    } else {
        QCOMPARE(o.boxes.texts(), QStringList{core::uzenet(o.program(), "rjelszo")});
        QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::Information);
        QVERIFY(l.w.isVisible());
        // Only the password is cleared. The name stays in its stored spelling, so the user can try
        // again at once.
        QCOMPARE(l.login2()->text(), QString());
        QCOMPARE(l.login1()->text(), QStringLiteral("KOVACS"));
        QCOMPARE(o.state().aktjog, kLoggedOut);
        QCOMPARE(o.state().aktfelhnev, QString());
        QCOMPARE(o.menu()->userText(), QString());
        // A plain-text password is turned into a hash only after a match. For the Null row both
        // sides read as an empty string.
        QCOMPARE(o.storedPassword("Kovács Anna"), stored.toString()); // a refused try changes nothing
    }
}

void TestLogin::okButtonActsAsEnterAndNeedsAPassword()
{
    Office o;
    o.addUser("Kovács Anna", "KOVACS", "titok");
    LoginWindow l(o);
    l.typeName("kovacs");
    l.enter(l.login1());
    auto *ok = l.w.findChild<QPushButton *>("g2");
    QTest::mouseClick(ok, Qt::LeftButton); // an empty password box: nothing
    // Enter on the empty password is ignored in the same way as the click: no message, no lost
    // name, and the window stays.
    l.enter(l.login2());
    QVERIFY(o.boxes.shown.isEmpty());
    QVERIFY(l.w.isVisible());
    QCOMPARE(o.state().aktjog, kLoggedOut);

    typeText(l.login2(), "titok");
    // The click has to do the whole login by itself, as no Enter follows the typed password.
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!l.w.isVisible());
    QCOMPARE(o.state().aktjog, kAll);
}

void TestLogin::twoUsersWithOneLoginName()
{
    Office o;
    // The two login names differ in letter case only, so "ketto" and "KETTO" each match both rows.
    o.addUser("Első", "KETTO", "elso", 1, "10000000000000000000");
    o.addUser("Második", "ketto", "masodik", 1, "01000000000000000000");
    {
        LoginWindow l(o);
        l.logIn("ketto", "masodik");
        // "masodik" is the right password of the second user, yet it is refused: only the first
        // matching row is tested.
        QCOMPARE(o.boxes.texts(), QStringList{core::uzenet(o.program(), "rjelszo")});
        QVERIFY(l.w.isVisible());
    }
    LoginWindow l(o);
    l.logIn("KETTO", "elso");
    QVERIFY(!l.w.isVisible());
    QCOMPARE(o.state().aktfelhnev, QStringLiteral("Első"));
    // The rights are those of the first row: "10…" grants right 1 and refuses right 2, the reverse
    // of the second row.
    QVERIFY(o.program().hasRight(1));
    QVERIFY(!o.program().hasRight(2));
    QCOMPARE(o.storedPassword("Második"), QStringLiteral("masodik")); // only the row that logged in is re-stored
}

void TestLogin::languageOfTheUser_data()
{
    QTest::addColumn<QVariant>("felhnyelv");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("userText");
    QTest::addColumn<QString>("menuSz2");
    QTest::addColumn<QString>("yes"); // Qt's own buttons follow the login
    QTest::newRow("1") << QVariant(1) << 1 << "Felhasználó :  Weiß Ödön" << "Nyilvántartó program" << "&Igen";
    QTest::newRow("2") << QVariant(2) << 2 << "Benutzer :  Weiß Ödön" << "Verwaltungsprogramm" << "&Ja";
    QTest::newRow("3") << QVariant(3) << 3 << "USER :  Weiß Ödön" << "Records management" << "&Yes";
    // An unknown code: no prefix, the menu keeps its captions, Qt speaks its English.
    QTest::newRow("4") << QVariant(4) << 4 << "" << "Nyilvántartó program" << "&Yes";
    // A row without a language keeps the one the program speaks (here English, set before).
    QTest::newRow("Null") << QVariant() << 3 << "USER :  Weiß Ödön" << "Records management" << "&Yes";
}

void TestLogin::languageOfTheUser()
{
    QFETCH(QVariant, felhnyelv);
    QFETCH(int, language);
    QFETCH(QString, userText);
    QFETCH(QString, menuSz2);
    QFETCH(QString, yes);
    Office o;
    // Qt's button text belongs to the whole application, so this also shows that a language set by
    // an earlier data row does not carry over into the next office.
    QCOMPARE(test::qtYesText(), QStringLiteral("&Igen")); // the start language
    o.addUser("Weiß Ödön", "WEISS", "pw", felhnyelv);
    // A language other than that of the start, so that the Null row can show the value being kept
    // and not set back to 1.
    o.state().aktnyelv = 3;
    LoginWindow l(o);
    QCOMPARE(o.menuText("sz2"), QStringLiteral("Nyilvántartó program")); // logged out, the menu keeps its captions
    l.logIn("weiss", "pw");
    QVERIFY(!l.w.isVisible());
    QCOMPARE(o.state().aktnyelv, language);
    QCOMPARE(o.menu()->userText(), userText);
    // The row with code 4 finds the captions of the start and not English ones, although the
    // language was 3 before the login: setting the state rereads no captions, and an unknown code
    // has none to load.
    QCOMPARE(o.menuText("sz2"), menuSz2);
    QCOMPARE(test::qtYesText(), yes);
}

void TestLogin::rowValuesBecomeTheState_data()
{
    QTest::addColumn<QVariant>("felhnev");
    QTest::addColumn<QVariant>("felhjog");
    QTest::addColumn<QVariant>("alapugyv");
    QTest::addColumn<QString>("name");
    // One character for each of the rights 1 to 12, in the form the loop of the test builds.
    QTest::addColumn<QString>("granted"); // which of the rights 1 to 12 are granted

    QTest::newRow("full row") << QVariant("Kiss Éva") << QVariant("10101010101011111111") << QVariant("Dr. Nagy")
                              << "Kiss Éva" << "101010101010";
    // Rights 6 to 12 lie past the end of the stored text and are refused, giving "111110000000".
    QTest::newRow("rights shorter than twelve") << QVariant("Kiss Éva") << QVariant("11111") << QVariant("Dr. Nagy")
                                                << "Kiss Éva" << "111110000000";
    QTest::newRow("Null rights refuse all") << QVariant("Kiss Éva") << QVariant() << QVariant("Dr. Nagy") << "Kiss Éva"
                                            << "000000000000";
    QTest::newRow("Null name and lawyer") << QVariant() << QVariant("11111111111111111111") << QVariant() << ""
                                          << "111111111111";
}

void TestLogin::rowValuesBecomeTheState()
{
    QFETCH(QVariant, felhnev);
    QFETCH(QVariant, felhjog);
    QFETCH(QVariant, alapugyv);
    QFETCH(QString, name);
    QFETCH(QString, granted);
    Office o;
    o.addUser(felhnev, "KISS", "pw", 1, felhjog, alapugyv);
    // Opening the window leaves this value alone, so it must be the login that replaces it, even
    // with an empty text when the row holds Null.
    o.state().aktalapugyv = "the previous lawyer";
    LoginWindow l(o);
    l.logIn("kiss", "pw");
    QVERIFY(!l.w.isVisible());
    QCOMPARE(o.state().aktfelhnev, name);
    QCOMPARE(o.state().aktalapugyv, alapugyv.toString());
    // With a Null name the prefix still appears and nothing follows it.
    QCOMPARE(o.menu()->userText(), QStringLiteral("Felhasználó :  ") + name);
    QString rights;
    // Asks hasRight() for one right after another, so the test checks what the program grants and
    // not just the stored string.
    for (int n = 1; n <= 12; ++n)
        rights += o.program().hasRight(n) ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(rights, granted);
}

// A message box or another application in between: the typed name stays, nobody is
// logged out again and the captions are not reread.
void TestLogin::comingBackToTheWindowIsNoNewActivation()
{
    Office o;
    o.addUser("Kovács Anna", "KOVACS", "titok");
    LoginWindow l(o);
    l.typeName("kovacs");
    l.enter(l.login1());
    QCOMPARE(l.focus(), l.login2());
    // Gone now: a lookup on coming back would answer "nincs".
    o.db().execute(db::Query("DELETE FROM felhasznalo"));
    // A caption read again from felirat would now say "changed", so the label shows whether the
    // window was activated anew.
    o.db().execute(db::Query("UPDATE felirat SET [1sz1] = 'changed' WHERE felirkod = 'Login'"));
    o.state().aktjog = kAll; // would be reset by a new activation

    // The box belongs to the login window, so showing and hiding it takes the activation away and
    // gives it back within the program.
    QMessageBox box(&l.w);
    box.setText("a box over the window");
    box.show();
    QApplication::setActiveWindow(&box);
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.hide();
    QApplication::setActiveWindow(&l.w);
    QVERIFY(QTest::qWaitForWindowActive(&l.w));

    QApplication::setActiveWindow(nullptr); // another application
    // The window learns of the loss through the event loop, so the check is repeated until it
    // holds or times out.
    QTRY_VERIFY(!l.w.isActiveWindow());
    QApplication::setActiveWindow(&l.w);
    QVERIFY(QTest::qWaitForWindowActive(&l.w));

    // The name box would be empty after a new activation, and also after a lookup, since the
    // user's row is gone.
    QCOMPARE(l.login1()->text(), QStringLiteral("KOVACS"));
    QCOMPARE(l.focus(), l.login2());
    QCOMPARE(o.state().aktjog, kAll);
    QCOMPARE(ui::controlText(ui::control(&l.w, "sz1")), QStringLiteral("Bejelentkezés"));
    QVERIFY(o.boxes.shown.isEmpty()); // the focus coming back to a box looks nothing up

    // Shown anew, the window is activated anew.
    l.w.hide();
    l.w.show();
    QApplication::setActiveWindow(&l.w);
    QVERIFY(QTest::qWaitForWindowActive(&l.w));
    // All three marks set up above now turn: the name is cleared, the rights are back to zeros and
    // the changed caption is read.
    QCOMPARE(l.login1()->text(), QString());
    QCOMPARE(o.state().aktjog, kLoggedOut);
    QCOMPARE(ui::controlText(ui::control(&l.w, "sz1")), QStringLiteral("changed"));
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"

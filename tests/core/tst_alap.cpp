/*
 * Drives the main menu inside its frame and checks what the user meets: captions, focus, rights,
 * the quit question and button placement. Every test builds a Started, which writes the settings
 * into the database first and starts the menu afterwards, so that they are in place when it loads.
 * Clicks go to the real buttons, while message boxes and modal windows are recorded in boxes.shown
 * and dialogs.shown. Answers must be queued in boxes.answers before the action that asks. The
 * rights tests change the shared aktjog string in the program state between clicks.
 */
#include "Alap.h"
#include "Captions.h"
#include "DatabaseOpen.h"
#include "Form.h"
#include "Frame.h"
#include "TestOffice.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

using test::TestOffice;

namespace {

// A test office with the main menu already running in it. The TestOffice base is built before the
// frame member, so program() is usable in its initializer.
struct Started : TestOffice {
    core::Frame frame{program()};
    explicit Started(bool kelllogon = false, int language = 1)
    {
        {
            // The inner block limits this second connection to the preparation; the menu is
            // started after it.
            auto d = openDirect();
            d->execute(db::Query("UPDATE parameterek SET kelllogon = ?, alapnyelv = ?", {kelllogon ? 1 : 0, language}));
            // Columns starting with 1 are language 1, those starting with 2 are language 2. sz2
            // gets a text for language 2 only, and both languages of g3 differ, so a test can tell
            // which one was loaded.
            d->execute(db::Query("UPDATE felirat SET [1g3]='Ügyfelek', [2g3]='Mandanten', [2sz2]='Verwaltung' WHERE felirkod='Alap'"));
        }
        test::startMainMenu(frame);
    }
    core::Alap *menu() { return frame.mainMenu(); }
    QString text(const QString &control) { return ui::controlText(ui::control(menu(), control)); }
    void click(const QString &button) { QTest::mouseClick(menu()->findChild<QPushButton *>(button), Qt::LeftButton); }
    bool menuVisible() { return menu() && menu()->isVisible(); }
};

} // namespace

class TestAlap : public QObject {
    Q_OBJECT
private slots:
    void startsInTheStartLanguage();
    void buttonsTestTheirRights_data();
    void buttonsTestTheirRights();
    void shortRightsStringRefusesElevenAndTwelve();
    void modalWindowsOpenWithTheirRight_data();
    void modalWindowsOpenWithTheirRight();
    void shiftF5OpensTheCaptionTable_data();
    void shiftF5OpensTheCaptionTable();
    void quitQuestion_data();
    void quitQuestion();
    void closingTheFrameAsksAfterTheChildren();
    void buttonsAreCentredOnScreenFractions();
};

void TestAlap::startsInTheStartLanguage()
{
    Started s(false, 2);
    QCOMPARE(s.text("g3"), QStringLiteral("Mandanten"));
    QCOMPARE(s.text("sz2"), QStringLiteral("Verwaltung"));
    QCOMPARE(s.text("g11"), QStringLiteral("Partnerek")); // no caption column: the design text
    QCOMPARE(s.text("verz"), QStringLiteral("1.25"));
    QCOMPARE(s.menu()->userText(), QString());
    // The expected text is formatted with the system locale as well, so the check does not depend
    // on the machine's date and time format.
    QCOMPARE(s.menu()->findChild<QLabel *>("panel2")->text(), QLocale::system().toString(QDate(2026, 12, 19), QLocale::ShortFormat));
    QCOMPARE(s.menu()->findChild<QLabel *>("panel3")->text(), QLocale::system().toString(QTime(9, 30), QLocale::ShortFormat));
    QVERIFY(qobject_cast<QMdiSubWindow *>(s.menu()->parentWidget())->isMaximized());
    // Qt reports a focus widget only for the active window, so the frame must be active before the
    // focus is checked.
    QApplication::setActiveWindow(&s.frame);
    QVERIFY(QTest::qWaitForWindowActive(&s.frame));
    QCOMPARE(QApplication::focusWidget(), s.menu()->findChild<QWidget *>("g1"));
    // Tab order: Login, Kilépés, Ügyek, ...
    QCOMPARE(s.menu()->findChild<QWidget *>("g1")->nextInFocusChain(), s.menu()->findChild<QWidget *>("g2"));
    QCOMPARE(s.menu()->findChild<QWidget *>("g2")->nextInFocusChain(), s.menu()->findChild<QWidget *>("g4"));
}

void TestAlap::buttonsTestTheirRights_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window"); // the frame's window it opens here, hiding the menu
    // An empty window name means that with the right granted no frame window replaces the menu,
    // which has to stay visible.
    for (const char *b : {"g3", "g4", "g5", "g6", "g7", "g8", "g9", "g10", "g11"})
        QTest::newRow(b) << b << "";
    QTest::newRow("g12") << "g12" << "fBackup";
    QTest::newRow("g13") << "g13" << "fRestore";
}

void TestAlap::buttonsTestTheirRights()
{
    QFETCH(QString, button);
    QFETCH(QString, window);
    // With a login required and nobody logged in, the click must end in the refusal box and open
    // nothing.
    Started s(true);
    s.click(button);
    QCOMPARE(s.boxes.texts(), QStringList{core::uzenet(s.program(), "nincsjog")});
    QCOMPARE(s.boxes.shown.first().style, ui::BoxStyle::Information);
    QVERIFY(s.dialogs.shown.isEmpty());
    QVERIFY(s.menuVisible());
    QVERIFY(window.isEmpty() || !s.frame.window(window, false));

    // Without a login requirement every right is granted: no refusal.
    Started open(false);
    open.click(button);
    QVERIFY(open.boxes.shown.isEmpty());
    if (window.isEmpty()) {
        QVERIFY(open.menuVisible());
    } else {
        QVERIFY(!open.menuVisible());
        QVERIFY(open.frame.window(window, false) && open.frame.window(window, false)->isVisible());
    }
}

void TestAlap::shortRightsStringRefusesElevenAndTwelve()
{
    Started s(false);
    // Ten characters cover rights 1 to 10. The three buttons below are refused although every
    // character is '1', so a position beyond the end counts as not granted.
    s.program().state().aktjog = "1111111111"; // ten characters, as after a cancelled login
    s.click("g11");
    s.click("g12");
    s.click("g13");
    QCOMPARE(s.boxes.shown.size(), 3);
    // This right lies within the ten characters, so the count stays at the three refusals from
    // before.
    s.click("g3");
    QCOMPARE(s.boxes.shown.size(), 3);
}

void TestAlap::modalWindowsOpenWithTheirRight_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("window");
    QTest::newRow("users") << "g8" << 6 << "users";
    QTest::newRow("parameters") << "g9" << 7 << "param";
    // Right 0 marks a button that is tested without any right; the other rows hold a position in
    // aktjog counted from 1.
    QTest::newRow("login needs none") << "g1" << 0 << "Login";
}

void TestAlap::modalWindowsOpenWithTheirRight()
{
    QFETCH(QString, button);
    QFETCH(int, right);
    QFETCH(QString, window);
    Started s(true);
    if (right > 0) {
        // Rights count from 1 and the string from 0: right 6 is aktjog[5]. The string has twenty
        // characters in the start state, so the index is within range.
        s.program().state().aktjog[right - 1] = QLatin1Char('1');
        s.click(button);
        QCOMPARE(s.dialogs.shown, QStringList{window});
        // The opposite case: all rights but this one. The list of opened windows must not grow and
        // one refusal must appear, which proves that the button tests exactly this position.
        s.program().state().aktjog = QString(20, QLatin1Char('1'));
        s.program().state().aktjog[right - 1] = QLatin1Char('0');
        s.click(button);
        QCOMPARE(s.dialogs.shown, QStringList{window});
        QCOMPARE(s.boxes.shown.size(), 1);
    } else {
        s.click(button);
        QCOMPARE(s.dialogs.shown, QStringList{window});
        QVERIFY(s.boxes.shown.isEmpty());
    }
    QVERIFY(s.menuVisible());
}

void TestAlap::shiftF5OpensTheCaptionTable_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("opens");
    // Shift has to be the only modifier: adding Ctrl or Alt to the same key must open nothing.
    QTest::newRow("Shift+F5") << int(Qt::ShiftModifier) << int(Qt::Key_F5) << true;
    QTest::newRow("F5") << int(Qt::NoModifier) << int(Qt::Key_F5) << false;
    QTest::newRow("Ctrl+Shift+F5") << int(Qt::ShiftModifier | Qt::ControlModifier) << int(Qt::Key_F5) << false;
    QTest::newRow("Shift+Alt+F5") << int(Qt::ShiftModifier | Qt::AltModifier) << int(Qt::Key_F5) << false;
    QTest::newRow("Shift+F6") << int(Qt::ShiftModifier) << int(Qt::Key_F6) << false;
}

void TestAlap::shiftF5OpensTheCaptionTable()
{
    QFETCH(int, modifiers);
    QFETCH(int, key);
    QFETCH(bool, opens);
    Started s(true); // no right is needed
    QWidget *focus = s.menu()->findChild<QWidget *>("g1");
    // Sends just the release, and sends it to a button rather than to the menu itself, as happens
    // when that button has the focus.
    QTest::keyRelease(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(s.frame.captionTable() != nullptr, opens);
    if (opens) {
        QVERIFY(s.frame.captionTable()->isVisible());
        QVERIFY(s.menuVisible()); // the menu is not hidden
    }
    QVERIFY(s.boxes.shown.isEmpty());
}

void TestAlap::quitQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No keeps everything") << false;
    QTest::newRow("Yes ends without a second question") << true;
}

void TestAlap::quitQuestion()
{
    QFETCH(bool, yes);
    Started s;
    // The answer must be queued before the click, because the question is asked and answered
    // within it.
    s.boxes.answers << (yes ? ui::Answer::Yes : ui::Answer::No);
    s.click("g2");
    QCOMPARE(s.boxes.shown.size(), 1);
    QCOMPARE(s.boxes.shown.first().style, ui::BoxStyle::Quit);
    QCOMPARE(s.boxes.shown.first().title, QStringLiteral("EXIT"));
    QCOMPARE(s.boxes.shown.first().text, core::uzenet(s.program(), "kilep"));
    QCOMPARE(s.frame.finished(), yes);
    if (yes) {
        s.frame.close(); // the frame's own question is not asked again
        QCOMPARE(s.boxes.shown.size(), 1);
    } else {
        QVERIFY(s.menuVisible());
    }
}

void TestAlap::closingTheFrameAsksAfterTheChildren()
{
    Started s(true, 1);
    s.frame.showCaptionTable();
    // Status text, rights and language are all moved away from their start values, so that the
    // checks after the "No" can tell a reloaded menu from an untouched one.
    s.menu()->setUserText("Bejelentkezve: ADMIN");
    s.program().state().aktjog = QString(20, QLatin1Char('1'));
    s.program().state().aktnyelv = 2;
    s.boxes.answers << ui::Answer::No;
    s.frame.close();
    QVERIFY(!s.frame.captionTable()); // the child windows went before the question
    QCOMPARE(s.boxes.shown.size(), 1);
    QCOMPARE(s.boxes.shown.first().title, QStringLiteral("EXIT"));
    QVERIFY(!s.frame.finished());
    // No: the menu is loaded anew, in the start state.
    QVERIFY(s.menuVisible());
    QCOMPARE(s.menu()->userText(), QString());
    QCOMPARE(s.program().state().aktjog, QString(20, QLatin1Char('0')));
    QCOMPARE(s.program().state().aktnyelv, 1);
    QCOMPARE(s.text("g3"), QStringLiteral("Ügyfelek"));

    // The frame has survived the first close, so the same object can be closed again, this time
    // for good.
    s.boxes.answers << ui::Answer::Yes;
    s.frame.close();
    QVERIFY(s.frame.finished());
}

void TestAlap::buttonsAreCentredOnScreenFractions()
{
    Started s;
    const double sw = s.menu()->screen()->geometry().width();
    auto centre = [&](const char *name) {
        QWidget *w = s.menu()->findChild<QWidget *>(name);
        // Dividing by 2.0 keeps the half pixel of an odd width; the checks below allow one pixel
        // for rounding.
        return w->x() + w->width() / 2.0;
    };
    QVERIFY(qAbs(centre("g1") - sw / 2) <= 1);
    QVERIFY(qAbs(centre("g3") - sw / 4) <= 1);
    QVERIFY(qAbs(centre("g4") - sw * 3 / 4) <= 1);
    // The outer columns sit at one seventh and six sevenths of the screen: on a screen 1400 pixels
    // wide their centres are at 200 and 1200.
    QVERIFY(qAbs(centre("g5") - sw / 7) <= 1);
    QVERIFY(qAbs(centre("g9") - sw * 6 / 7) <= 1);
    // Sizes are laid down in twips, so the expected pixels are converted for this widget instead
    // of being fixed numbers.
    QCOMPARE(s.menu()->findChild<QWidget *>("g1")->width(), ui::twipsToPixelsX(1425, s.menu()));
    QCOMPARE(s.menu()->findChild<QWidget *>("g2")->y(), ui::twipsToPixelsY(6960, s.menu()));
}

QTEST_MAIN(TestAlap)
#include "tst_alap.moc"

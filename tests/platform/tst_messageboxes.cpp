/*
 * Opens the message boxes, answers them with a key and compares what they showed and returned with
 * a table. show() blocks until the box is closed, so answerWith() has to be called first: its
 * timer runs in the event loop of the box, copies the box's properties into a Seen and then
 * presses the key. The last test checks that the window below is active again, with the focus in
 * its line edit, once a message box or a dialog run by DialogRunner has closed.
 */
#include "DialogRunner.h"
#include "MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// What the user saw of a box, read while it is open.
struct Seen {
    // Stays false when no box was found; the other fields then hold only their starting values.
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the next box with one key as soon as it is open; a box that never comes is
// not waited for past a few seconds.
void answerWith(int key, Seen &seen)
{
    // Both are shared pointers because the polling goes on after answerWith() has returned. seen
    // is held by reference and has to live until the box is answered.
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [key, &seen, tries, poll] {
        // A modal widget of another kind gives null here and is waited past, just as if nothing
        // were open.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) {
            // 300 looks, 10 ms apart, come to about three seconds; after that no new timer is
            // started and seen.shown stays false.
            if (++*tries < 300)
                QTimer::singleShot(10, *poll);
            return;
        }
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.buttons = box->standardButtons();
        // defaultButton() gives the button widget, and standardButton() turns it into the value
        // the test table holds. A box without a default gives NoButton.
        seen.defaultButton = box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
        seen.icon = box->icon();
        // Comes last, since the key closes the box and nothing could be read from it afterwards.
        QTest::keyClick(box, Qt::Key(key));
    };
    // A delay of 0 means the next turn of the event loop, which is the box's own when show()
    // follows at once.
    QTimer::singleShot(0, *poll);
}

} // namespace

class TestMessageBoxes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void eachStyleAnsweredByKeyboard_data();
    void eachStyleAnsweredByKeyboard();
    void theWindowBelowTakesTheKeyboardAgain_data();
    void theWindowBelowTakesTheKeyboardAgain();
};

void TestMessageBoxes::initTestCase()
{
    // Has to be set before any box opens: the rows that expect the title "Kalvora" rely on it.
    QApplication::setApplicationDisplayName(QStringLiteral("Kalvora"));
}

// The default button and the answer are separate columns because Escape does not follow the
// default: the restore box has Yes as its default, yet Escape gives No.
void TestMessageBoxes::eachStyleAnsweredByKeyboard_data()
{
    using B = QMessageBox::StandardButton;
    QTest::addColumn<ui::BoxStyle>("style");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<ui::Answer>("answer");
    const QMessageBox::StandardButtons ok = B::Ok, yesNo = B::Yes | B::No;
    const int enter = Qt::Key_Return, escape = Qt::Key_Escape;

    QTest::newRow("information, Enter") << ui::BoxStyle::Information << enter << "Kalvora" << ok << B::Ok
                                        << QMessageBox::NoIcon << ui::Answer::Ok;
    // With OK as the only button, Escape counts as pressing it, so the answer is Ok and not No.
    QTest::newRow("information, Escape") << ui::BoxStyle::Information << escape << "Kalvora" << ok << B::Ok
                                         << QMessageBox::NoIcon << ui::Answer::Ok;
    QTest::newRow("confirmation, Enter takes No") << ui::BoxStyle::Confirmation << enter << "" << yesNo << B::No
                                                  << QMessageBox::Critical << ui::Answer::No;
    QTest::newRow("confirmation, Escape is No") << ui::BoxStyle::Confirmation << escape << "" << yesNo << B::No
                                                << QMessageBox::Critical << ui::Answer::No;
    // The plain letter, without Alt, is enough for Yes, while the default stays on No.
    QTest::newRow("confirmation, Y") << ui::BoxStyle::Confirmation << int(Qt::Key_Y) << "" << yesNo << B::No
                                     << QMessageBox::Critical << ui::Answer::Yes;
    QTest::newRow("quit, Enter takes No") << ui::BoxStyle::Quit << enter << "EXIT" << yesNo << B::No
                                          << QMessageBox::Critical << ui::Answer::No;
    QTest::newRow("quit, Escape is No") << ui::BoxStyle::Quit << escape << "EXIT" << yesNo << B::No
                                        << QMessageBox::Critical << ui::Answer::No;
    // Here Enter agrees, unlike in the confirmation and quit boxes, where Enter takes No.
    QTest::newRow("restore, Enter takes Yes") << ui::BoxStyle::Restore << enter << "Kalvora" << yesNo << B::Yes
                                              << QMessageBox::Warning << ui::Answer::Yes;
    QTest::newRow("restore, Escape is No") << ui::BoxStyle::Restore << escape << "Kalvora" << yesNo << B::Yes
                                           << QMessageBox::Warning << ui::Answer::No;
    QTest::newRow("date refusal, Enter") << ui::BoxStyle::DateRefusal << enter << "" << ok << B::Ok
                                         << QMessageBox::Critical << ui::Answer::Ok;
    QTest::newRow("error report, Escape") << ui::BoxStyle::ErrorReport << escape << "Kalvora" << ok << B::Ok
                                          << QMessageBox::NoIcon << ui::Answer::Ok;
    QTest::newRow("platform error, Enter") << ui::BoxStyle::PlatformError << enter << "Kalvora" << ok << B::Ok
                                           << QMessageBox::Critical << ui::Answer::Ok;
}

// The production boxes: their buttons, default, Escape, icon and title, answered from the keyboard.
void TestMessageBoxes::eachStyleAnsweredByKeyboard()
{
    QFETCH(ui::BoxStyle, style);
    QFETCH(int, key);
    QFETCH(QString, title);
    QFETCH(QMessageBox::StandardButtons, buttons);
    QFETCH(QMessageBox::StandardButton, defaultButton);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(ui::Answer, answer);

    ui::WidgetMessageBoxes boxes;
    Seen seen;
    answerWith(key, seen);
    const ui::Answer got = boxes.show(style, QStringLiteral("Biztosan törli?"));
    // Checked first, as the comparisons below mean something only if a box was seen.
    QVERIFY(seen.shown);
    QCOMPARE(seen.text, QStringLiteral("Biztosan törli?"));
    QCOMPARE(seen.title.trimmed(), title); // an empty title is a space, so that no window manager puts a name in it
    QCOMPARE(seen.buttons, buttons);
    QCOMPARE(seen.defaultButton, defaultButton);
    QCOMPARE(seen.icon, icon);
    QCOMPARE(got, answer);
}

// With no window manager to hand the activation back, the window a box stood over stayed
// inactive once the box closed: keys still reached its box, but Qt counted no widget as
// having the focus, and the checks that run before the focus leaves a box saw nothing.
void TestMessageBoxes::theWindowBelowTakesTheKeyboardAgain_data()
{
    QTest::addColumn<bool>("box");
    QTest::newRow("a message box") << true;
    QTest::newRow("a modal window") << false;
}

// Puts the focus in a line edit, lets a box or a dialog open and close over the window, and
// expects the same window and the same field to have the keyboard again.
void TestMessageBoxes::theWindowBelowTakesTheKeyboardAgain()
{
    QFETCH(bool, box);
    QWidget window;
    auto *edit = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    // QApplication::focusWidget() gives a widget only while its window is active, so the
    // activation is waited for before the focus is set and checked.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    QCOMPARE(QApplication::focusWidget(), edit);

    if (box) {
        ui::WidgetMessageBoxes boxes;
        Seen seen;
        answerWith(Qt::Key_Return, seen);
        // show() is given no parent, so the window to go back to has to be found without help from
        // the caller.
        boxes.show(ui::BoxStyle::DateRefusal, QStringLiteral("Zárás - Hibás adat / adatformátum!"));
        QVERIFY(seen.shown);
    } else {
        QDialog dialog(&window);
        // Started before run(), which blocks until the dialog is accepted. The dialog is the
        // timer's context, so the call cannot reach a dialog that no longer exists.
        QTimer::singleShot(50, &dialog, &QDialog::accept);
        ui::DialogRunner().run(dialog);
    }
    // The activation may need some turns of the event loop and is waited for; the focus has to be
    // right as soon as the window is active.
    QTRY_COMPARE(QApplication::activeWindow(), &window);
    QCOMPARE(QApplication::focusWidget(), edit);
}

QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"

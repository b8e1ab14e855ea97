/*
 * Checks the date boxes of the case window: how typed keys are shaped, how a text becomes a date,
 * and what happens when the user leaves a box. Office opens a new case with its required values
 * filled and types into a box; leave() then moves away by key or mouse. The tests read back the
 * text, the focus, the messages shown and the number of cases saved. The order matters: leave()
 * sends its keys to whatever has the focus, so a box must be focused, as typeDate does, before it
 * is called.
 */
#include "CaseOffice.h"
#include "DateEntry.h"

using test::CaseOffice;
using test::ClientOffice;

namespace {

// Each test builds its own Office. The constructor fills the required values because the save
// button "g5" has to succeed once the date is good: laterDateKeepsTheFocus then counts one saved
// case.
struct Office : CaseOffice {
    Office()
    {
        openNewCase();
        fillRequired("1/2024", addClient("Kiss Anna"), "Kiss Anna");
    }
    // Types into a date box key by key; each key release runs the mask.
    void typeDate(const char *box, const QString &keys)
    {
        QLineEdit *e = c(box);
        focus(e);
        // Selecting all and deleting empties the box first, so a second call replaces the date
        // that an earlier call typed there.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        for (const QChar k : keys) {
            // "<" and "^" stand for keys and cannot be typed as characters here. Other characters
            // are narrowed to one byte, so the key strings have to stay in ASCII.
            if (k == QLatin1Char('<'))
                QTest::keyClick(e, Qt::Key_Backspace);
            else if (k == QLatin1Char('^'))
                QTest::keyClick(e, Qt::Key_Home);
            else
                QTest::keyClick(e, char(k.unicode()));
        }
    }
    // Joins the text of "sz7" with the message into the refusal expected for "kezdet". A text that
    // gives no date shows the same message without the label, see textWithoutADate.
    QString refusal() { return ui::dateRefusalText(text("sz7"), message("hibasadat")); }
};

enum class Leave { Tab, Backtab, Enter, ClickBox, ClickSave, ClickSaveOnTheWindow };

// Keys go to the widget that has the application's focus, so this works only while the frame is
// the active window. refusedWhileTheWindowIsNotActive sends its keys to the box itself for that
// reason.
void leave(Office &o, Leave how)
{
    QWidget *from = QApplication::focusWidget();
    switch (how) {
    case Leave::Tab:
        QTest::keyClick(from, Qt::Key_Tab);
        break;
    case Leave::Backtab:
        QTest::keyClick(from, Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case Leave::Enter:
        QTest::keyClick(from, Qt::Key_Return);
        break;
    case Leave::ClickBox:
        QTest::mouseClick(o.c("ellnev"), Qt::LeftButton);
        break;
    case Leave::ClickSave:
        // This event is handed straight to the button. The lookup of the widget under the pointer
        // is left out, and the next case covers it.
        QTest::mouseClick(o.c<QPushButton>("g5"), Qt::LeftButton);
        break;
    case Leave::ClickSaveOnTheWindow: {
        // As the window system delivers it: to the frame's window, which finds the button.
        QWidget *save = o.c<QPushButton>("g5");
        // An event for a window carries a position in that window's coordinates, so the button's
        // centre goes through global coordinates into the frame's.
        const QPoint at = o.frame.mapFromGlobal(save->mapToGlobal(save->rect().center()));
        QTest::mouseClick(o.frame.windowHandle(), Qt::LeftButton, {}, at);
        break;
    }
    }
    o.settle();
}

} // namespace

// Lets Leave travel through the test tables as a column type. The macro specialises a Qt template
// and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Leave)

class TestDateEntry : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a table with its test by name: the slot with "_data" fills the rows, and the
    // slot without it runs once for each row. Renaming only one of the two leaves QFETCH without
    // its data.
    void dateOfPieces_data();
    void dateOfPieces();
    void mask_data();
    void mask();
    void leavingAGoodDate_data();
    void leavingAGoodDate();
    void laterDateKeepsTheFocus_data();
    void laterDateKeepsTheFocus();
    void refusedWhileTheWindowIsNotActive_data();
    void refusedWhileTheWindowIsNotActive();
    void textWithoutADate_data();
    void textWithoutADate();
    void whatIsNotChecked_data();
    void whatIsNotChecked();
    void typingIntoAStoredEmptyDate_data();
    void typingIntoAStoredEmptyDate();
    void enterThatClosedTheBoxIsNoLeaving();
};

// Months and days out of range are carried over into the neighbouring month or year instead of
// being refused. No date results when a piece is missing or unreadable, or when the carried date
// falls outside the years 100 to 9999.
void TestDateEntry::dateOfPieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: no date
    QTest::newRow("a date") << "2024.05.06" << QDate(2024, 5, 6);
    QTest::newRow("month 13") << "2024.13.01" << QDate(2025, 1, 1);
    // Month 0 is the month before January, so the year goes back by one. Day 0 works alike and
    // gives the last day of the month before.
    QTest::newRow("month 0") << "2024.00.10" << QDate(2023, 12, 10);
    QTest::newRow("day 0, leap year") << "2024.03.00" << QDate(2024, 2, 29);
    QTest::newRow("day 0") << "2023.03.00" << QDate(2023, 2, 28);
    QTest::newRow("day 32 of January") << "2024.01.32" << QDate(2024, 2, 1);
    QTest::newRow("30 February") << "2023.02.30" << QDate(2023, 3, 2);
    QTest::newRow("30 February, leap year") << "2024.02.30" << QDate(2024, 3, 1);
    // Month 99 is eight years and three months on: March 2032. Day 99 counted from there passes 31
    // days of March, 30 of April and 31 of May, 92 together, and ends on 7 June.
    QTest::newRow("month 99 day 99") << "2024.99.99" << QDate(2032, 6, 7);
    // Years below 100 are taken as two-digit years: 0 to 29 fall in the 2000s, 30 to 99 in the
    // 1900s. The four rows sit on the edges of these ranges.
    QTest::newRow("two-digit year 00") << "0000.01.01" << QDate(2000, 1, 1);
    QTest::newRow("two-digit year 29") << "0029.12.31" << QDate(2029, 12, 31);
    QTest::newRow("two-digit year 30") << "0030.01.01" << QDate(1930, 1, 1);
    QTest::newRow("two-digit year 99") << "0099.06.15" << QDate(1999, 6, 15);
    QTest::newRow("the fifth and eighth places are skipped") << "2024x05y06" << QDate(2024, 5, 6);
    QTest::newRow("more than ten characters") << "2024.05.0699" << QDate(2024, 5, 6);
    QTest::newRow("the last day there is") << "9999.12.31" << QDate(9999, 12, 31);
    QTest::newRow("past the year 9999") << "9999.12.32" << QDate();
    // Month 0 of the year 100 would be December of the year 99, which is below the range although
    // the typed year is not.
    QTest::newRow("before the year 100") << "0100.00.01" << QDate();
    QTest::newRow("year only") << "2024" << QDate();
    QTest::newRow("year and month") << "2024.05" << QDate();
    QTest::newRow("a letter in the month") << "2024.x5.06" << QDate();
    QTest::newRow("one digit of the day") << "2024.05.6" << QDate(2024, 5, 6);
    QTest::newRow("empty") << "" << QDate();
    QTest::newRow("a space") << " " << QDate();
}

void TestDateEntry::dateOfPieces()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const std::optional<QDate> d = cases::dateOfPieces(text);
    // An invalid QDate in the table means an empty optional. Comparing this first ends the test on
    // a mismatch, and the value is read only when there is one.
    QCOMPARE(d.has_value(), date.isValid());
    if (d)
        QCOMPARE(*d, date);
}

void TestDateEntry::mask_data()
{
    QTest::addColumn<QString>("keys"); // "<" Backspace, "^" Home
    QTest::addColumn<QString>("shown");
    QTest::newRow("eight digits") << "20240506"
                                  << "2024.05.06";
    // The mask has already put a point after the fourth digit, so the typed one would make
    // "2024.." and is removed again.
    QTest::newRow("a point after the mask's is taken back") << "2024."
                                                            << "2024.";
    QTest::newRow("a letter at the end goes") << "2024x"
                                              << "2024.";
    // After "05" the box also holds the mask's second point. The "x" typed at the front pushes
    // that point from the eighth place to the ninth, where it goes, while the letter itself stays.
    QTest::newRow("a letter in the middle stays") << "2024.05^x"
                                                  << "x2024.05";
    // Each "<" removes the point the mask has just added, which makes room for a slash in the same
    // place.
    QTest::newRow("slashes in the fifth and eighth place") << "2024</05</06"
                                                           << "2024/05/06";
    QTest::newRow("a point in the seventh place goes") << "20240."
                                                       << "2024.0";
    QTest::newRow("digits past the tenth stay") << "2024050612"
                                                << "2024.05.0612";
    // Backspace takes away the point after "2024". A run of the mask on its release would put the
    // point back, and the user could never delete past it.
    QTest::newRow("Backspace runs no mask") << "2024<"
                                            << "2024";
}

void TestDateEntry::mask()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    Office o;
    o.typeDate("kezdet", keys);
    QCOMPARE(o.text("kezdet"), shown);
    QVERIFY(o.boxes.shown.isEmpty());
}

void TestDateEntry::leavingAGoodDate_data()
{
    QTest::addColumn<Leave>("how");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    // 2099.01.01 is the last day accepted; laterDateKeepsTheFocus types the day after it.
    QTest::newRow("Tab, the last day taken") << Leave::Tab << "20990101"
                                             << "2099.01.01";
    // The box is rewritten with the date that was understood: month 13 of 2024 becomes January
    // 2025.
    QTest::newRow("Enter, month 13") << Leave::Enter << "20241301"
                                     << "2025.01.01";
    QTest::newRow("click, slashes") << Leave::ClickBox << "2024</05</06"
                                    << "2024.05.06";
    // The box holds "2024.12.3" before the user leaves, and leaving fills the day up to two
    // digits.
    QTest::newRow("Shift+Tab, closing point") << Leave::Backtab << "2024123"
                                              << "2024.12.03";
}

void TestDateEntry::leavingAGoodDate()
{
    QFETCH(Leave, how);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    Office o;
    o.typeDate("kezdet", keys);
    leave(o, how);
    QCOMPARE(o.text("kezdet"), shown);
    QVERIFY(QApplication::focusWidget() != o.c("kezdet"));
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
}

void TestDateEntry::laterDateKeepsTheFocus_data()
{
    QTest::addColumn<Leave>("how");
    QTest::newRow("Tab") << Leave::Tab;
    QTest::newRow("Shift+Tab") << Leave::Backtab;
    QTest::newRow("Enter") << Leave::Enter;
    QTest::newRow("a click on another box") << Leave::ClickBox;
    QTest::newRow("a click on Ment") << Leave::ClickSave;
    QTest::newRow("a click on Ment from the window system") << Leave::ClickSaveOnTheWindow;
}

// A date after 2099-01-01 is refused with the box's label, whichever way the user leaves;
// a click on "Ment" saves nothing.
void TestDateEntry::laterDateKeepsTheFocus()
{
    QFETCH(Leave, how);
    Office o;
    o.typeDate("kezdet", "20990102");
    leave(o, how);
    QCOMPARE(QApplication::focusWidget(), o.c("kezdet"));
    // Comparing the whole list also proves that the refusal came once, not again for each focus
    // change on the way.
    QCOMPARE(o.boxes.texts(), QStringList{o.refusal()});
    QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::DateRefusal);
    QCOMPARE(o.text("kezdet"), QStringLiteral("2099.01.02"));
    QCOMPARE(o.caseCount(), 0);
    QCOMPARE(o.text("ellnev"), QString());

    // Corrected, the same way out works.
    o.boxes.shown.clear();
    o.typeDate("kezdet", "20990101");
    leave(o, how);
    QVERIFY(QApplication::focusWidget() != o.c("kezdet"));
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
    // Only the two clicks on the save button store the case; the other ways just move the focus.
    QCOMPARE(o.caseCount(), how == Leave::ClickSave || how == Leave::ClickSaveOnTheWindow ? 1 : 0);
}

void TestDateEntry::refusedWhileTheWindowIsNotActive_data()
{
    QTest::addColumn<Leave>("how");
    QTest::newRow("Tab") << Leave::Tab;
    QTest::newRow("Shift+Tab") << Leave::Backtab;
}

// Found with a real message box and no window manager: once the box closed, the frame
// was no longer the active window, the keys still reached the date box, and a second
// Shift+Tab went past the check (a click on "Ment" then saved 2099.12.31; the boxes now
// give the activation back, tst_messageboxes).
void TestDateEntry::refusedWhileTheWindowIsNotActive()
{
    QFETCH(Leave, how);
    Office o;
    QLineEdit *kezdet = o.c("kezdet");
    o.typeDate("kezdet", "20990102");
    QWidget elsewhere;
    // The second window can take the focus as well as the activation, so the application's focus
    // is no longer in the date box.
    elsewhere.setFocusPolicy(Qt::StrongFocus);
    elsewhere.show();
    QVERIFY(test::makeActive(elsewhere));
    // The frame remembers its own focus widget while another window is active, so it is asked here
    // instead of QApplication.
    QCOMPARE(o.frame.focusWidget(), kezdet);
    if (how == Leave::Tab)
        QTest::keyClick(kezdet, Qt::Key_Tab);
    else
        QTest::keyClick(kezdet, Qt::Key_Backtab, Qt::ShiftModifier);
    o.settle();
    QCOMPARE(o.boxes.texts(), QStringList{o.refusal()});
    QCOMPARE(o.frame.focusWidget(), kezdet);
    QCOMPARE(o.text("kezdet"), QStringLiteral("2099.01.02"));
    QCOMPARE(o.caseCount(), 0);
}

void TestDateEntry::textWithoutADate_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<Leave>("how");
    QTest::newRow("start: year only") << "kezdet"
                                      << "2024"
                                      << "2024" << Leave::Tab;
    // The box shows "2024.05." after these keys; the check takes the closing point off before it
    // reports the text.
    QTest::newRow("start: year and month, by a click") << "kezdet"
                                                       << "202405"
                                                       << "2024.05" << Leave::ClickBox;
    QTest::newRow("end: year only, Enter") << "zaras"
                                           << "2024"
                                           << "2024" << Leave::Enter;
    QTest::newRow("end: a letter in the middle") << "zaras"
                                                 << "2024.05^x"
                                                 << "x2024.05" << Leave::Tab;
}

// A text that gives no date: the message alone, and the focus comes back to the box with
// the text as the check left it.
void TestDateEntry::textWithoutADate()
{
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, kept);
    QFETCH(Leave, how);
    Office o;
    // The helpers take a plain char pointer, so the bytes are held here for as long as the test
    // uses the name.
    const QByteArray name = box.toLatin1();
    o.typeDate(name.constData(), keys);
    leave(o, how);
    QCOMPARE(QApplication::focusWidget(), o.c(name.constData()));
    QCOMPARE(o.boxes.texts(), QStringList{o.message("hibasadat")});
    QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::Information);
    QCOMPARE(o.text(name.constData()), kept);
}

void TestDateEntry::whatIsNotChecked_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("locked");
    // A single character in the closing date passes without a message, while "2024" in the same
    // box is reported, see textWithoutADate.
    QTest::newRow("closing date of one character") << "zaras"
                                                   << "2" << false;
    QTest::newRow("closing date, stored empty") << "zaras"
                                                << " " << false;
    QTest::newRow("start date, stored empty") << "kezdet"
                                              << " " << false;
    QTest::newRow("a locked box with an odd stored date") << "kezdet"
                                                          << "2024" << true;
}

void TestDateEntry::whatIsNotChecked()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, locked);
    Office o;
    const QByteArray name = box.toLatin1();
    // The odd date has to come from a stored case, because only an opened case has the box locked.
    // The case is stored first, the window left by "g7" and the case opened from the database.
    if (locked) {
        o.addCase("2/2024", 1, {{name.constData(), text}});
        // The answer has to be queued before the press, since the question is answered while
        // press() runs.
        o.boxes.answers << ui::Answer::Yes;
        o.press("g7");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        o.openCase("2/2024");
        // Forgets what was shown on the way here, so that the check at the end sees only messages
        // caused by leaving the box.
        o.boxes.shown.clear();
        QVERIFY(o.locked(box));
    } else {
        ui::putText(o.c(name.constData()), text);
    }
    o.focus(o.c(name.constData()));
    // A locked box takes no mask either.
    if (locked)
        QTest::keyClick(o.c(name.constData()), Qt::Key_End);
    ClientOffice::tab();
    o.settle();
    QVERIFY(QApplication::focusWidget() != o.c(name.constData()));
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
    // For the locked row this also shows that End ran no mask, which would have made "2024." of
    // "2024".
    QCOMPARE(o.text(name.constData()), text);
}

// A case shows its empty dates as the one blank they are stored as. The user clicks into
// the box and types a date: the blank must not shift the places, or "20250103" would
// become " 202.50.103" and be taken on leaving as the year 206.
void TestDateEntry::typingIntoAStoredEmptyDate_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("caretAfterTheBlank");
    QTest::newRow("closing date, typed after the blank") << "zaras" << true;
    QTest::newRow("closing date, typed before the blank") << "zaras" << false;
    QTest::newRow("start date, typed after the blank") << "kezdet" << true;
}

void TestDateEntry::typingIntoAStoredEmptyDate()
{
    QFETCH(QString, box);
    QFETCH(bool, caretAfterTheBlank);
    Office o;
    const QByteArray name = box.toLatin1();
    QLineEdit *e = o.c(name.constData());
    ui::putText(e, QStringLiteral(" "));
    o.focus(e);
    e->setCursorPosition(caretAfterTheBlank ? 1 : 0);
    // Typed without typeDate, whose select-all and Delete would remove the very blank this test is
    // about.
    for (const char k : QByteArray("20250103"))
        QTest::keyClick(e, k);
    QCOMPARE(e->text(), QStringLiteral("2025.01.03"));
    ClientOffice::tab();
    o.settle();
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
    QCOMPARE(e->text(), QStringLiteral("2025.01.03"));
}

// The Enter that closes the refusal reaches the box only as a release: it must not leave
// again and refuse again for ever.
void TestDateEntry::enterThatClosedTheBoxIsNoLeaving()
{
    Office o;
    o.typeDate("zaras", "21000101");
    QTest::keyPress(o.c("zaras"), Qt::Key_Return);
    // The press and its release together give one refusal. The lone release sent after them stands
    // for the Enter that closed the message, and the count has to stay at one.
    QTest::keyRelease(o.c("zaras"), Qt::Key_Return);
    QCOMPARE(o.boxes.shown.size(), 1);
    QTest::keyRelease(o.c("zaras"), Qt::Key_Return);
    o.settle();
    QCOMPARE(o.boxes.shown.size(), 1);
    QCOMPARE(QApplication::focusWidget(), o.c("zaras"));
}

QTEST_MAIN(TestDateEntry)
#include "tst_dateentry.moc"

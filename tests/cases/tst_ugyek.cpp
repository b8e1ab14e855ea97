/*
 * Drives the case window cases::Ugyek through its buttons and boxes, then reads the outcome from
 * the boxes, the recorded messages, the log and the database. Each test builds its own Office, so
 * no rows pass from one test to the next. The usual path is to add rows, open a case, start an
 * edit with g3 (new) or g4 (modify), fill boxes and save with g5; g6 deletes and g7 closes.
 * Answers go into boxes.answers before the press that asks. The buttons read EEdE while a case is
 * shown and ddEd while an edit is open.
 */
#include "Alap.h"
#include "CaseOffice.h"
#include "QueryModel.h"

#include <QClipboard>
#include <QMdiArea>
#include <QMessageBox>
#include <QTableView>

using test::CaseOffice;
using test::ClientOffice;
using test::kLockSet;

namespace {

// The office of these tests, with two clients to hang cases on. The base CaseOffice is built
// before the members, so addClient already has a database to write to, and kiss is added before
// nagy. Both hold what addClient returns, which the tests compare with the ugyfelkod column.
struct Office : CaseOffice {
    qint64 kiss = addClient("Kiss Anna");
    qint64 nagy = addClient("Nagy Béla");

    // Walks kLockSet in its own order and keeps the locked names. A result equal to kLockSet
    // therefore means that the whole set is locked, and a single "ugyszam" means that the rest of
    // the set is open.
    QStringList lockedBoxes()
    {
        QStringList out;
        for (const QString &b : kLockSet)
            if (locked(b))
                out << b;
        return out;
    }
    // The active subwindow of the MDI area is the frame around w, so the comparison is with its
    // inner widget. With no active subwindow the pointer is null and the answer is false.
    bool activeIs(QWidget *w)
    {
        QMdiSubWindow *sub = frame.area()->activeSubWindow();
        return sub && sub->widget() == w && sub->isVisible();
    }
    // Makes the database refuse one kind of write on one table. With "UPDATE" and "ugyek" the
    // trigger is named readonly_UPDATE_ugyek and fails with "ugyek is read-only", the words
    // databaseErrorKeepsTheInput looks for in the log. ABORT undoes the failing statement but not
    // earlier ones of the same transaction. SQLite fires triggers per row, so a DELETE that meets
    // no row is not refused.
    void trigger(const char *event, const char *table = "ugyek")
    {
        // The two-argument arg() fills the markers in one pass, so %1 and %2 may each stand in the
        // text more than once.
        db().execute(db::Query(QStringLiteral("CREATE TRIGGER readonly_%1_%2 BEFORE %1 ON %2 BEGIN "
                                              "SELECT RAISE(ABORT, '%2 is read-only'); END")
                                   .arg(QString::fromLatin1(event), QString::fromLatin1(table))));
    }
    // A full case of every column the window shows.
    void addFullCase(const QString &ugyszam)
    {
        // The column names are also the names of the boxes, so a test can read o.text("ellnev")
        // against the row's "ellnev". The single space in zaras is the stored form of a case
        // without a closing date; datesOnSave shows the save writing it for an empty box.
        addCase(ugyszam, kiss,
                {{"ugytipus", "Polgári"},
                 {"ugyved", "Dr. Szabó Ákos"},
                 {"kezdet", "2024.01.15"},
                 {"zaras", " "},
                 {"megjegyzes", "Első megjegyzés"},
                 {"ellnev", "Ellen Fél"},
                 {"ellorszag", "Ausztria"},
                 {"ellhely", "Wien"},
                 {"ellutca", "Ring 1."},
                 {"ellirsz", "1010"},
                 {"elltelefon", "+43 1 111"},
                 {"ellugyvnev", "Dr. Gegner"},
                 {"ellugyvorsz", "Magyarország"},
                 {"ellugyvhely", "Budapest"},
                 {"ellugyvutca", "Váci út 2."},
                 {"ellugyvirsz", "1052"},
                 {"ellugyvtel1", "06 1 222"},
                 {"ellugyvtel2", "06 30 333"},
                 {"ellugyvfax", "06 1 444"},
                 {"ellugyvemail", "gegner@example.at"},
                 {"feljegyzes", "Jegyzet"}});
    }
};

// The boxes a fill must set, in the order in which fillShowsTheCase lists its expected texts; a
// change of order here has to be made there too. The client's name and code are left out because
// they are not columns of this kind of text, and the tests check them apart.
const QStringList kFieldBoxes{"ugyszam",     "ugytipus",    "ugyved",       "kezdet",      "zaras",       "megjegyzes",
                              "ellnev",      "ellorszag",   "ellhely",      "ellutca",     "ellirsz",     "elltelefon",
                              "ellugyvnev",  "ellugyvorsz", "ellugyvhely",  "ellugyvutca", "ellugyvirsz", "ellugyvtel1",
                              "ellugyvtel2", "ellugyvfax",  "ellugyvemail", "feljegyzes"};

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data only supplies the
// rows for the test of the same name. The two names must change together: without its rows a test
// has nothing for QFETCH to fetch.
class TestUgyek : public QObject {
    Q_OBJECT
private slots:
    void designState();
    void focusOrder_data();
    void focusOrder();
    void fillShowsTheCase();
    void fillFindsACaseTheHubListLeavesOut();
    void fillOfANumberNobodyHas();
    void fillAsksBeforeDroppingEdits_data();
    void fillAsksBeforeDroppingEdits();
    void newCaseDefaultsAndSave();
    void requiredFields_data();
    void requiredFields();
    void duplicateNumberInAnotherLetterCase();
    void newCaseNeedsAClient();
    void datesOnSave_data();
    void datesOnSave();
    void remarkKeepsItsFirst250Characters();
    void modifyKeepsTheNumberAndSaves();
    void deleteTakesTheSubNumbersWithIt();
    void deleteAfterSavingANewCase();
    void refusedRights_data();
    void refusedRights();
    void rightsAreTestedAgainAtSave();
    void closing_data();
    void closing();
    void databaseErrorKeepsTheInput_data();
    void databaseErrorKeepsTheInput();
    void anotherWorkstationBetweenFillAndSave_data();
    void anotherWorkstationBetweenFillAndSave();
    void quoteInTheCaseNumberEndToEnd();
    void boxesTakeTheirColumnsCharacters();
    void enterMovesOnExceptInTheNotes();
    void activationSelectsTheFirstTab();
    void messageBoxIsNoActivation();
    void newFromTheHubAndBackToIt();
    void closedByTheProgramWithoutAsking();
};

// Checks the window twice: as it comes from the frame, still on tab 3, and after a case has been
// opened, when it stands on tab 0 in the viewing state.
void TestUgyek::designState()
{
    Office o;
    // Before it is shown the window stands on its last tab, as designed.
    auto *fresh = o.frame.window<cases::Ugyek>(QStringLiteral("Ugyek"));
    // This has to be read before openCase, because showing the window moves it to the first tab
    // and the designed index is gone.
    QCOMPARE(fresh->findChild<QTabWidget *>("SSTab1")->currentIndex(), 3);
    o.addFullCase("1/2024");
    cases::Ugyek *w = o.openCase("1/2024");
    QVERIFY(o.activeIs(w));
    QCOMPARE(o.lockedBoxes(), kLockSet);
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
    QVERIFY(o.c<QPushButton>("g7")->isEnabled());
    QCOMPARE(o.plusShown(), QStringList());
    for (const char *hidden :
         {"hivo", "ugyfelkod", "sz24", "sz25", "sz28", "sz29", "sz30", "sz31", "sz32", "helylista", "helylista2"})
        QVERIFY2(o.c<QWidget>(hidden)->isHidden(), hidden);
    // hivo is empty for a case that is just shown. Pressing g3 makes it "1" and g4 makes it "2",
    // as the later tests check.
    QCOMPARE(w->hivo(), QString());
    QCOMPARE(o.tabs()->currentIndex(), 0);
    QCOMPARE(o.tabs()->tabText(0), QStringLiteral("Ellenfél"));
    QCOMPARE(o.tabs()->tabText(1), QStringLiteral("Ellenfél ügyvédje"));
    QCOMPARE(o.tabs()->tabText(2), QStringLiteral("Feljegyzés"));
    QCOMPARE(o.tabs()->tabText(3), QStringLiteral("Alszámok"));
    QCOMPARE(o.text("sz1"), QStringLiteral("Ügyek"));
    QCOMPARE(o.text("sz27"), QStringLiteral("Megbízás vége:"));
    QCOMPARE(w->palette().color(QPalette::Window), QColor(0, 192, 192));
    // The look of the window depends on its MDI frame: no border and no system menu, so the window
    // offers no close box of its own beside g7.
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    QVERIFY(sub->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!sub->systemMenu());
    QCOMPARE(QApplication::focusWidget(), o.c("ugyszam"));
}

// Each row names a tab and the boxes of it that the focus visits between the tab control and the
// window's buttons. The notes and sub-number tabs have none there; their controls come after the
// buttons and are listed in focusOrder.
void TestUgyek::focusOrder_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QStringList>("order"); // after the tab control, up to the buttons
    QTest::newRow("opponent") << 0 << QStringList{"ellnev", "elltelefon", "ellorszag", "ellirsz", "ellhely", "ellutca"};
    QTest::newRow("opposing lawyer") << 1 << QStringList{"ellugyvnev",  "ellugyvorsz", "ellugyvirsz",
                                                         "ellugyvhely", "ellugyvutca", "ellugyvtel1",
                                                         "ellugyvtel2", "ellugyvfax",  "ellugyvemail"};
    QTest::newRow("notes") << 2 << QStringList{};
    QTest::newRow("sub-numbers") << 3 << QStringList{};
}

// Tab (and Enter) walk the controls of the top and of the tab that shows; hidden, disabled
// and label boxes are skipped. The buttons of a tab stand after the window's own.
void TestUgyek::focusOrder()
{
    QFETCH(int, tab);
    QFETCH(QStringList, order);
    Office o;
    o.addFullCase("1/2024");
    o.openCase("1/2024");
    o.tabs()->setCurrentIndex(tab);
    o.focus(o.c("ugyszam"));
    // The expected round starts and ends on ugyszam, which proves that the walk closes. For tab 0
    // that makes 8 + 6 + 4 + 0 + 1 = 19 names, so 18 steps are taken from the first. g5 is not
    // among the buttons because no edit is open.
    QStringList expected{"ugyszam", "ugyfelnev", "ugytipus", "ugyved", "kezdet", "zaras", "megjegyzes", "SSTab1"};
    expected << order << QStringList{"g3", "g4", "g6", "g7"};
    // Indexed by the tab number, so the four lists must stay in the order of the tabs.
    const QStringList after[] = {
        {}, {"Tg1", "Tg2", "em1"}, {"feljegyzes", "g8", "g9"}, {"alszam", "aldatum", "almegjegyz", "g1", "DataGrid2"}};
    expected << after[tab] << "ugyszam";
    QStringList walked{QApplication::focusWidget()->objectName()};
    // The walk takes as many steps as the expected list needs and is compared only at the end. A
    // focus that goes astray thus shows up as a whole wrong list, and a focus that sticks cannot
    // loop forever.
    while (walked.size() < expected.size()) {
        ClientOffice::tab();
        o.settle();
        QWidget *f = QApplication::focusWidget();
        // The tab control takes the focus on its tab bar.
        walked << (o.tabs()->isAncestorOf(f) && !o.tabs()->currentWidget()->isAncestorOf(f) ? QStringLiteral("SSTab1")
                                                                                            : f->objectName());
    }
    QCOMPARE(walked, expected);
}

// Fills the window twice, the second time in the middle of an edit, to check that a fill changes
// the texts and leaves the locks, the buttons and hivo as the edit set them.
void TestUgyek::fillShowsTheCase()
{
    Office o;
    o.addFullCase("1/2024");
    o.addCase("2/2024", o.nagy, {{"kezdet", "2023-5-7 10:20"}, {"zaras", "nem dátum"}, {"feljegyzes", QVariant()}});
    o.openCase("1/2024");
    o.press("g4"); // modify: the fill must not lock or change the buttons
    QStringList shown;
    // The QByteArray made by toLatin1() lives until the end of the full expression, so the pointer
    // is valid for the call. It must not be kept in a variable for later.
    for (const QString &b : kFieldBoxes)
        shown << o.text(b.toLatin1().constData());
    QCOMPARE(shown, (QStringList{"1/2024",
                                 "Polgári",
                                 "Dr. Szabó Ákos",
                                 "2024.01.15",
                                 " ",
                                 "Első megjegyzés",
                                 "Ellen Fél",
                                 "Ausztria",
                                 "Wien",
                                 "Ring 1.",
                                 "1010",
                                 "+43 1 111",
                                 "Dr. Gegner",
                                 "Magyarország",
                                 "Budapest",
                                 "Váci út 2.",
                                 "1052",
                                 "06 1 222",
                                 "06 30 333",
                                 "06 1 444",
                                 "gegner@example.at",
                                 "Jegyzet"}));
    QCOMPARE(o.text("ugyfelnev"), QStringLiteral("Kiss Anna"));
    QCOMPARE(o.text("ugyfelkod"), QString::number(o.kiss));

    // The question comes because g4 has opened an edit, and the answer must wait in the list
    // before openCase runs.
    o.boxes.answers << ui::Answer::Yes; // the edits of the first case may go
    o.openCase("2/2024");
    QCOMPARE(o.text("kezdet"), QStringLiteral("2023.05.07")); // read as a date, shown in the stored form
    QCOMPARE(o.text("zaras"), QStringLiteral("nem dátum"));   // any other text as it stands
    QCOMPARE(o.text("feljegyzes"), QString());                // a Null column gives an empty box
    QCOMPARE(o.text("ellnev"), QString());
    QCOMPARE(o.text("ugyfelnev"), QStringLiteral("Nagy Béla"));
    // An edit of an existing case keeps its number locked, also after another case has been filled
    // in.
    QCOMPARE(o.lockedBoxes(), QStringList{"ugyszam"});
    QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
    QCOMPARE(o.cw()->hivo(), QStringLiteral("2"));
}

// The window looks the case up in the table: the hub's filtered list, and a case just
// created, are no obstacle.
void TestUgyek::fillFindsACaseTheHubListLeavesOut()
{
    Office o;
    o.addCase("7/2024", o.kiss, {{"ugytipus", "Polgári"}, {"ellnev", "X"}});
    // Its client is gone: the hub never lists it.
    o.addCase("8/2024", 999999, {{"ugytipus", "Munkaügyi"}, {"ugyved", "Dr. Szabó Ákos"}});
    o.frame.mainMenu()->press(QStringLiteral("g4"));
    auto *hub = o.frame.window<cases::Keres>(QStringLiteral("Keres"), false);
    auto *ker1 = hub->findChild<QLineEdit *>("ker1");
    ClientOffice::keys(ker1, "7");
    // Only the release of Return is sent: the hub takes the filter on the release.
    QTest::keyRelease(ker1, Qt::Key_Return);
    QTest::mouseClick(hub->findChild<QPushButton *>("g4"), Qt::LeftButton);
    QCOMPARE(o.text("ugyszam"), QStringLiteral("7/2024"));
    o.openCase("8/2024");
    QCOMPARE(o.text("ugytipus"), QStringLiteral("Munkaügyi"));
    QCOMPARE(o.text("ugyfelnev"), QString());
    o.press("g4");
    o.retype("ugytipus", "Büntető");
    // With its client gone the name box comes up empty, and g5 refuses an empty ugyfelnev, as
    // requiredFields shows. For a changed case a typed name is enough to get past that check.
    o.setBoxText(o.c<QWidget>("ugyfelnev"), "Valaki");
    o.press("g5");
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
    QCOMPARE(o.caseRow("8/2024").value("ugytipus").toString(), QStringLiteral("Büntető"));
}

// A fill that finds no row blanks the window, kezdet included, and sets the client code to "0".
// This differs from the window after a delete, where kezdet gets the day's date.
void TestUgyek::fillOfANumberNobodyHas()
{
    Office o;
    o.addFullCase("1/2024");
    o.openCase("1/2024");
    o.openCase("nincs ilyen");
    for (const QString &b : kFieldBoxes)
        QVERIFY2(o.text(b.toLatin1().constData()).isEmpty(), qPrintable(b));
    QCOMPARE(o.text("ugyfelnev"), QString());
    QCOMPARE(o.text("ugyfelkod"), QStringLiteral("0"));
    // Nothing is shown, so nothing is deleted, and nothing is said.
    o.boxes.answers << ui::Answer::Yes;
    // The question is asked before the program looks at what there is to delete, so one message is
    // recorded although the Yes then removes nothing.
    o.press("g6");
    QCOMPARE(o.boxes.texts(), QStringList{o.message("torol")});
    QCOMPARE(o.caseCount(), 1);
}

void TestUgyek::fillAsksBeforeDroppingEdits_data()
{
    QTest::addColumn<ui::Answer>("answer");
    QTest::newRow("No keeps the edit") << ui::Answer::No;
    QTest::newRow("Yes shows the other case") << ui::Answer::Yes;
}

// Yes drops the edit and No keeps it; neither one saves. The stored row of the first case must
// therefore read "Ellen Fél" after both answers, and with No the window must still hold the old
// number beside the typed text.
void TestUgyek::fillAsksBeforeDroppingEdits()
{
    QFETCH(ui::Answer, answer);
    Office o;
    o.addFullCase("1/2024");
    o.addCase("2/2024", o.nagy, {{"ellnev", "Második"}});
    o.openCase("1/2024");
    o.press("g4");
    o.retype("ellnev", "Gépelt");
    o.boxes.answers << answer;
    o.openCase("2/2024");
    QCOMPARE(o.boxes.texts(), QStringList{o.message("ments")});
    QCOMPARE(o.text("ellnev"), answer == ui::Answer::Yes ? QStringLiteral("Második") : QStringLiteral("Gépelt"));
    QCOMPARE(o.text("ugyszam"), answer == ui::Answer::Yes ? QStringLiteral("2/2024") : QStringLiteral("1/2024"));
    QCOMPARE(o.caseRow("1/2024").value("ellnev").toString(), QStringLiteral("Ellen Fél"));
}

// Starts a new case from a window that already shows a full one, so that a text left over from the
// old case would be seen. It then saves and checks the row, the return to the viewing state and
// the untouched first case.
void TestUgyek::newCaseDefaultsAndSave()
{
    Office o;
    o.addFullCase("1/2024");
    o.openCase("1/2024");
    o.press("g3");
    cases::Ugyek *w = o.cw();
    QCOMPARE(w->hivo(), QStringLiteral("1"));
    QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
    QCOMPARE(o.plusShown(), (QStringList{"g10", "g11", "g13", "g14"}));
    QCOMPARE(o.lockedBoxes(), QStringList());
    // For a new case the number box is open for typing. g4 puts the focus on the same box, but
    // there it is locked.
    QCOMPARE(QApplication::focusWidget(), o.c("ugyszam"));
    QCOMPARE(o.text("kezdet"), QStringLiteral("2026.12.19"));
    QCOMPARE(o.text("ugyved"), QStringLiteral("Dr. Kovács Éva"));
    QCOMPARE(o.text("ugyfelkod"), QStringLiteral("0"));
    // kezdet and ugyved are skipped because they have just been checked for their defaults; the
    // other boxes must be blank.
    for (const QString &b : kFieldBoxes)
        if (b != "kezdet" && b != "ugyved")
            QVERIFY2(o.text(b.toLatin1().constData()).isEmpty(), qPrintable(b));

    o.fillRequired("2/2024", o.nagy, "Nagy Béla");
    o.retype("ellnev", "Ellenfél Kft.");
    o.retype("ellugyvemail", "ugyved@example.hu");
    // The notes lie on the third tab, and a widget on a page that does not show cannot hold the
    // focus, so the tab is changed before typing.
    o.tabs()->setCurrentIndex(2);
    o.retype("feljegyzes", "első sor");
    QTest::keyClick(o.c<QWidget>("feljegyzes"), Qt::Key_Return);
    ClientOffice::keys(o.c<QWidget>("feljegyzes"), "második");
    o.press("g5");
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
    const QVariantMap row = o.caseRow("2/2024");
    QCOMPARE(row.value("ugyfelkod").toLongLong(), o.nagy);
    QCOMPARE(row.value("ugytipus").toString(), QStringLiteral("Polgári"));
    QCOMPARE(row.value("ugyved").toString(), QStringLiteral("Dr. Kovács Éva"));
    QCOMPARE(row.value("kezdet").toString(), QStringLiteral("2026.12.19"));
    QCOMPARE(row.value("zaras").toString(), QStringLiteral(" "));
    QCOMPARE(row.value("ellnev").toString(), QStringLiteral("Ellenfél Kft."));
    QCOMPARE(row.value("ellugyvemail").toString(), QStringLiteral("ugyved@example.hu"));
    // New notes take the line ends of the office's stored notes.
    QCOMPARE(row.value("feljegyzes").toString(), QStringLiteral("első sor\r\nmásodik"));
    // An empty box gives an empty text, not Null.
    QVERIFY(!row.value("ellhely").isNull());
    QCOMPARE(row.value("ellhely").toString(), QString());
    QCOMPARE(o.lockedBoxes(), kLockSet);
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
    QCOMPARE(o.plusShown(), QStringList());
    // hivo keeps "1" after the save although the edit is over. It tells how the last edit was
    // started, not whether one is open; for that the tests read the buttons.
    QCOMPARE(w->hivo(), QStringLiteral("1"));
    QCOMPARE(o.caseRow("1/2024").value("ellnev").toString(), QStringLiteral("Ellen Fél"));
}

// Each row names the boxes to empty before the save. Two empty boxes still give a single message.
void TestUgyek::requiredFields_data()
{
    QTest::addColumn<QStringList>("emptied");
    QTest::addColumn<bool>("saved");
    QTest::newRow("case number") << QStringList{"ugyszam"} << false;
    QTest::newRow("client") << QStringList{"ugyfelnev"} << false;
    QTest::newRow("case type") << QStringList{"ugytipus"} << false;
    QTest::newRow("lawyer") << QStringList{"ugyved"} << false;
    QTest::newRow("number and type: one message") << QStringList{"ugyszam", "ugytipus"} << false;
    QTest::newRow("all given") << QStringList{} << true;
}

void TestUgyek::requiredFields()
{
    QFETCH(QStringList, emptied);
    QFETCH(bool, saved);
    Office o;
    o.openNewCase();
    o.fillRequired("3/2024", o.kiss, "Kiss Anna");
    // The emptying has to come after fillRequired, which would otherwise fill the boxes again.
    // Each row then fails for its own boxes alone.
    for (const QString &b : emptied)
        o.setBoxText(o.c<QWidget>(b.toLatin1().constData()), QString());
    o.press("g5");
    QCOMPARE(o.boxes.texts(), saved ? QStringList() : QStringList{o.message("kotelezo")});
    QCOMPARE(o.caseCount(), saved ? 1 : 0);
    QCOMPARE(o.buttons(), saved ? QStringLiteral("EEdE") : QStringLiteral("ddEd"));
    // A failed check leaves the edit, with the "+" buttons hidden.
    QCOMPARE(o.plusShown(), QStringList());
    // A new case has no locked box while its edit is open, so an empty list here means that the
    // edit goes on.
    QCOMPARE(o.lockedBoxes().isEmpty(), !saved);
}

// "12/a" meets the stored "12/A" and is refused as the same number. The stored row must keep its
// first client, and the edit stays open for another number.
void TestUgyek::duplicateNumberInAnotherLetterCase()
{
    Office o;
    o.addCase("12/A", o.kiss, {{"ugytipus", "Polgári"}});
    o.openNewCase();
    o.fillRequired("12/a", o.nagy, "Nagy Béla");
    o.press("g5");
    QCOMPARE(o.boxes.texts(), QStringList{o.message("vanmar")});
    QCOMPARE(o.caseCount(), 1);
    QCOMPARE(o.caseRow("12/A").value("ugyfelkod").toLongLong(), o.kiss);
    QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
    QCOMPARE(o.plusShown(), QStringList());
    QCOMPARE(o.cw()->hivo(), QStringLiteral("1"));
}

// A name typed without choosing a client leaves the client code "0".
void TestUgyek::newCaseNeedsAClient()
{
    Office o;
    o.addCase("5/2024", o.kiss, {{"ugytipus", "Polgári"}, {"ugyved", "Dr. Szabó Ákos"}});
    o.openNewCase();
    o.fillRequired("6/2024", 0, "Gépelt Név");
    o.press("g5");
    QCOMPARE(o.boxes.texts(), QStringList{o.message("nincsugyf")});
    QCOMPARE(o.caseCount(), 1);

    // The test is made for a new case only: a changed case with the code "0" is written.
    o.boxes.answers << ui::Answer::Yes; // closed without saving
    o.press("g7");
    // A widget given up with deleteLater goes only when its DeferredDelete event is handled.
    // Sending that event by hand removes the closed window before openCase asks for one again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    o.openCase("5/2024");
    // The messages of the first half are still recorded, and the check for no message further down
    // would trip over them.
    o.boxes.shown.clear();
    o.press("g4");
    // The code box is hidden, so its text is set directly and not typed.
    ui::putText(o.c("ugyfelkod"), "0");
    o.press("g5");
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
    QCOMPARE(o.caseRow("5/2024").value("ugyfelkod").toLongLong(), 0);
}

// Each row gives the two typed dates and then the two stored ones; an empty storedKezdet marks a
// save that must fail. The space that stands for no date is not empty, so the third row counts as
// a success.
void TestUgyek::datesOnSave_data()
{
    QTest::addColumn<QString>("kezdet");
    QTest::addColumn<QString>("zaras");
    QTest::addColumn<QString>("storedKezdet"); // empty: the save fails
    QTest::addColumn<QString>("storedZaras");
    // Month 13 of 2024 is January 2025. February 2025 has 28 days, so its 30th is 2 March.
    QTest::newRow("month 13 rolls over") << "2024.13.01"
                                         << "2025.02.30"
                                         << "2025.01.01"
                                         << "2025.03.02";
    // February 2024 has 29 days, so its 30th is 1 March, and day 0 of March is the day before 1
    // March, which is 29 February.
    QTest::newRow("leap year") << "2024.02.30"
                               << "2024.03.00"
                               << "2024.03.01"
                               << "2024.02.29";
    QTest::newRow("a space and an empty box") << " "
                                              << ""
                                              << " "
                                              << " ";
    // A year below 100 is moved into a century: 24 becomes 2024 and 30 becomes 1930, so the border
    // lies somewhere after 24 and not after 30.
    QTest::newRow("two-digit year") << "0024.05.06"
                                    << "0030.01.01"
                                    << "2024.05.06"
                                    << "1930.01.01";
    QTest::newRow("slashes") << "2024/05/06"
                             << " "
                             << "2024.05.06"
                             << " ";
    QTest::newRow("year only fails") << "2024"
                                     << " "
                                     << ""
                                     << "";
    QTest::newRow("a letter in the closing date fails") << "2024.05.06"
                                                        << "2024.x5.06"
                                                        << ""
                                                        << "";
}

// The save builds each date anew from its pieces; a box that gives no date stops it.
void TestUgyek::datesOnSave()
{
    QFETCH(QString, kezdet);
    QFETCH(QString, zaras);
    QFETCH(QString, storedKezdet);
    QFETCH(QString, storedZaras);
    Office o;
    o.openNewCase();
    o.fillRequired("9/2024", o.kiss, "Kiss Anna");
    ui::putText(o.c("kezdet"), kezdet);
    ui::putText(o.c("zaras"), zaras);
    o.focus(o.c("ugyszam"));
    o.press("g5");
    if (storedKezdet.isEmpty()) {
        QCOMPARE(o.caseCount(), 0);
        QCOMPARE(o.boxes.shown.size(), 1);
        QVERIFY2(o.boxes.shown.first().text.contains(o.message("hibasadat")), qPrintable(o.boxes.shown.first().text));
        // The entry names the window and the button whose handler failed, so a failed date is
        // logged in the same form as a database error.
        QVERIFY2(o.log().contains("Modul: UGYEK ** Helye: g5"), qPrintable(o.log()));
        QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
        QCOMPARE(o.text("kezdet"), kezdet);
        QCOMPARE(o.text("zaras"), zaras);
        return;
    }
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
    QCOMPARE(o.caseRow("9/2024").value("kezdet").toString(), storedKezdet);
    QCOMPARE(o.caseRow("9/2024").value("zaras").toString(), storedZaras);
    // The box takes the stored form, so "2024.13.01" turns into "2025.01.01" on screen. An empty
    // box is the exception: the row gets a space while the box stays empty.
    QCOMPARE(o.text("kezdet"), kezdet == "" ? QString() : storedKezdet);
    QCOMPARE(o.text("zaras"), zaras == "" ? QString() : storedZaras);
}

// The cut is made in whole characters and only in what is stored; the box keeps its full text
// after the save.
void TestUgyek::remarkKeepsItsFirst250Characters()
{
    Office o;
    o.openNewCase();
    o.fillRequired("9/2024", o.kiss, "Kiss Anna");
    // The 250th character lies outside the first plane: it is kept whole.
    const QString remark =
        QString(249, QLatin1Char('r')) + QStringLiteral("\U0001F600") + QString(50, QLatin1Char('s'));
    o.setBoxText(o.c<QWidget>("megjegyzes"), remark);
    o.press("g5");
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
    // QString counts UTF-16 units, and the character at place 250 takes two of them. The 250
    // characters kept are thus 249 + 2 = 251 units, while a cut at 250 units would leave half a
    // pair at the end.
    QCOMPARE(o.caseRow("9/2024").value("megjegyzes").toString(), remark.left(251));
    QCOMPARE(o.text("megjegyzes"), remark);
}

// Changes one box on a tab and one above the tabs, and checks that the saved row holds both, with
// its client and the untouched columns as before.
void TestUgyek::modifyKeepsTheNumberAndSaves()
{
    Office o;
    o.addFullCase("1/2024");
    o.openCase("1/2024");
    o.press("g4");
    QCOMPARE(o.cw()->hivo(), QStringLiteral("2"));
    QCOMPARE(o.lockedBoxes(), QStringList{"ugyszam"});
    QCOMPARE(o.plusShown(), (QStringList{"g10", "g11", "g13", "g14"}));
    QCOMPARE(QApplication::focusWidget(), o.c("ugyszam"));
    o.retype("ellugyvhely", "Győr");
    o.retype("megjegyzes", "Átírt");
    o.press("g5");
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
    const QVariantMap row = o.caseRow("1/2024");
    QCOMPARE(row.value("ellugyvhely").toString(), QStringLiteral("Győr"));
    QCOMPARE(row.value("megjegyzes").toString(), QStringLiteral("Átírt"));
    QCOMPARE(row.value("ugyfelkod").toLongLong(), o.kiss); // no new choice: the client stays
    QCOMPARE(row.value("ellnev").toString(), QStringLiteral("Ellen Fél"));
    QCOMPARE(o.lockedBoxes(), kLockSet);
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
}

// Presses g6 twice, first with No and then with Yes. The sub-numbers go with their own case only,
// so the one of 2/2024 has to survive.
void TestUgyek::deleteTakesTheSubNumbersWithIt()
{
    Office o;
    o.addFullCase("1/2024");
    o.addCase("2/2024", o.nagy);
    o.addSubNumber("1/2024", "a");
    o.addSubNumber("1/2024", "b");
    o.addSubNumber("2/2024", "c");
    o.openCase("1/2024");
    o.boxes.answers << ui::Answer::No;
    o.press("g6");
    QCOMPARE(o.caseCount(), 2);
    QCOMPARE(o.text("ugyszam"), QStringLiteral("1/2024"));

    o.boxes.answers << ui::Answer::Yes;
    o.press("g6");
    // The recorded messages add up over both presses, hence the same question twice.
    QCOMPARE(o.boxes.texts(), (QStringList{o.message("torol"), o.message("torol")}));
    QCOMPARE(o.boxes.shown.last().style, ui::BoxStyle::Confirmation);
    QVERIFY(o.caseRow("1/2024").isEmpty());
    QCOMPARE(o.subNumbers("1/2024"), QStringList());
    QCOMPARE(o.subNumbers("2/2024"), QStringList{"c"});
    for (const QString &b : kFieldBoxes)
        if (b != "kezdet")
            QVERIFY2(o.text(b.toLatin1().constData()).isEmpty(), qPrintable(b));
    QCOMPARE(o.text("kezdet"), QStringLiteral("2026.12.19"));
    QCOMPARE(o.text("ugyfelkod"), QStringLiteral("0"));
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
    QCOMPARE(o.lockedBoxes(), kLockSet);

    // A later case of the same number starts without sub-numbers.
    o.addCase("1/2024", o.nagy);
    QCOMPARE(o.subNumbers("1/2024"), QStringList());
}

// The window was filled with 1/2024 and then saved 2/2024, so the delete must follow the number
// saved last, not the one filled first.
void TestUgyek::deleteAfterSavingANewCase()
{
    Office o;
    o.addFullCase("1/2024");
    o.openCase("1/2024");
    o.press("g3");
    o.fillRequired("2/2024", o.nagy, "Nagy Béla");
    o.press("g5");
    // Two answers are needed because the blank window asks as well, although its delete finds
    // nothing to remove.
    o.boxes.answers << ui::Answer::Yes << ui::Answer::Yes;
    o.press("g6");
    QVERIFY(o.caseRow("2/2024").isEmpty());
    QVERIFY(!o.caseRow("1/2024").isEmpty());
    // Again on the blank window: nothing.
    o.press("g6");
    QCOMPARE(o.caseCount(), 1);
    QCOMPARE(o.boxes.texts(), (QStringList{o.message("torol"), o.message("torol")}));
}

void TestUgyek::refusedRights_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("button");
    QTest::newRow("Új needs 8") << 8 << "g3";
    QTest::newRow("Módosít needs 10") << 10 << "g4";
    QTest::newRow("Töröl needs 9") << 9 << "g6";
}

void TestUgyek::refusedRights()
{
    QFETCH(int, right);
    QFETCH(QString, button);
    Office o;
    o.addFullCase("1/2024");
    o.openCase("1/2024");
    // Rights are numbered from 1 and the characters of aktjog from 0, so right 8 is aktjog[7]. The
    // character '0' refuses it. It is cleared after the case is open, so that only the button
    // press meets the refusal.
    o.program().state().aktjog[right - 1] = QLatin1Char('0');
    o.press(button.toLatin1().constData());
    QCOMPARE(o.boxes.texts(), QStringList{o.message("nincsjog")});
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
    QCOMPARE(o.lockedBoxes(), kLockSet);
    QCOMPARE(o.text("ugyszam"), QStringLiteral("1/2024"));
    QCOMPARE(o.caseCount(), 1);
}

// A window can outlive the login that opened its edit.
void TestUgyek::rightsAreTestedAgainAtSave()
{
    Office o;
    o.addFullCase("1/2024");
    o.openCase("1/2024");
    o.press("g4");
    o.retype("ellnev", "Más");
    // Index 9 is right 10, the one g4 asked for when the edit began. The save asks again and is
    // refused, with the edit and its text left in place.
    o.program().state().aktjog[9] = QLatin1Char('0');
    o.press("g5");
    QCOMPARE(o.boxes.texts(), QStringList{o.message("nincsjog")});
    QCOMPARE(o.caseRow("1/2024").value("ellnev").toString(), QStringLiteral("Ellen Fél"));
    QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
    QCOMPARE(o.text("ellnev"), QStringLiteral("Más"));
}

void TestUgyek::closing_data()
{
    QTest::addColumn<QString>("mode"); // the button that starts the edit, or none
    QTest::addColumn<QList<ui::Answer>>("answers");
    QTest::addColumn<bool>("closes");
    QTest::newRow("view: no question") << "" << QList<ui::Answer>{} << true;
    QTest::newRow("new, No keeps the input") << "g3" << QList<ui::Answer>{ui::Answer::No} << false;
    QTest::newRow("modify, Yes closes without saving") << "g4" << QList<ui::Answer>{ui::Answer::Yes} << true;
}

// g7 asks only when an edit is open. The hub is opened first, so that there is a window to come
// back to when the case window goes.
void TestUgyek::closing()
{
    QFETCH(QString, mode);
    QFETCH(QList<ui::Answer>, answers);
    QFETCH(bool, closes);
    Office o;
    o.addFullCase("1/2024");
    o.frame.mainMenu()->press(QStringLiteral("g4"));
    QWidget *hub = o.frame.window(QStringLiteral("Keres"), false);
    o.openCase("1/2024");
    if (!mode.isEmpty()) {
        o.press(mode.toLatin1().constData());
        o.retype("ellnev", "Gépelt");
    }
    o.boxes.answers = answers;
    o.press("g7");
    QCOMPARE(o.boxes.texts(), mode.isEmpty() ? QStringList() : QStringList{o.message("ments")});
    // The window is destroyed only when this event is handled; before that, a test for its absence
    // would still find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (closes) {
        QVERIFY(!o.cw());
        QVERIFY(o.activeIs(hub));
        // Yes means close and lose the input, so the stored text is unchanged, and the count of 1
        // shows that no new case was written.
        QCOMPARE(o.caseRow("1/2024").value("ellnev").toString(), QStringLiteral("Ellen Fél"));
        QCOMPARE(o.caseCount(), 1);
    } else {
        QVERIFY(o.cw() && o.cw()->isVisible());
        QCOMPARE(o.text("ellnev"), QStringLiteral("Gépelt"));
        QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
    }
}

// An empty edit stands for a delete with g6. In the last row the refusal comes from the table of
// the sub-numbers, yet the case itself must stay too: the two deletes succeed or fail together.
void TestUgyek::databaseErrorKeepsTheInput_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("table");
    QTest::newRow("new case") << "g3"
                              << "INSERT"
                              << "ugyek";
    QTest::newRow("changed case") << "g4"
                                  << "UPDATE"
                                  << "ugyek";
    QTest::newRow("delete") << ""
                            << "DELETE"
                            << "ugyek";
    QTest::newRow("delete, its sub-numbers refused") << ""
                                                     << "DELETE"
                                                     << "alszamok";
}

// Lets the database refuse a write and checks that the rows, the texts and the state of the edit
// survive, then lifts the refusal and saves again without typing anything anew.
void TestUgyek::databaseErrorKeepsTheInput()
{
    QFETCH(QString, edit);
    QFETCH(QString, event);
    QFETCH(QString, table);
    Office o;
    o.addFullCase("1/2024");
    o.addSubNumber("1/2024", "a");
    o.openCase("1/2024");
    // The trigger is added after the test's own rows; the INSERT one would otherwise refuse them.
    // The sub-number added above is needed as well, since a delete without rows would not fire the
    // trigger on alszamok.
    o.trigger(event.toLatin1().constData(), table.toLatin1().constData());
    if (edit.isEmpty()) {
        o.boxes.answers << ui::Answer::Yes;
        o.press("g6");
    } else {
        o.press(edit.toLatin1().constData());
        if (edit == "g3")
            o.fillRequired("2/2024", o.nagy, "Nagy Béla");
        o.retype("ellnev", "Gépelt Fél");
        o.press("g5");
    }
    QCOMPARE(o.boxes.shown.last().style, ui::BoxStyle::PlatformError);
    // The user reads what to do; the database's words go to the log, under the window's place.
    const QString shown = o.boxes.shown.last().text;
    QVERIFY2(!shown.contains("read-only") && shown.contains("hiba.txt"), qPrintable(shown));
    QVERIFY2(o.log().contains(QStringLiteral("Modul: UGYEK ** Helye: ") + (edit.isEmpty() ? "g6" : "g5")) &&
                 o.log().contains(table + " is read-only"),
             qPrintable(o.log()));
    // The stored rows are as they were.
    QCOMPARE(o.caseCount(), 1);
    QCOMPARE(o.caseRow("1/2024").value("ellnev").toString(), QStringLiteral("Ellen Fél"));
    QCOMPARE(o.subNumbers("1/2024"), QStringList{"a"});
    if (edit.isEmpty()) {
        QCOMPARE(o.text("ugyszam"), QStringLiteral("1/2024"));
        QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
        return;
    }
    QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
    // A new case has no locked box, and a changed one has just its number locked.
    QCOMPARE(o.lockedBoxes().size(), edit == "g3" ? 0 : 1);
    QCOMPARE(o.text("ellnev"), QStringLiteral("Gépelt Fél"));

    // Once the database takes it, the kept input is saved as it stands.
    o.db().execute(db::Query(QStringLiteral("DROP TRIGGER readonly_%1_%2").arg(event, table)));
    o.boxes.shown.clear();
    o.press("g5");
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
    // The number is read from the window because it differs by row: 2/2024 for the new case and
    // 1/2024 for the changed one.
    QCOMPARE(o.caseRow(o.text("ugyszam")).value("ellnev").toString(), QStringLiteral("Gépelt Fél"));
}

void TestUgyek::anotherWorkstationBetweenFillAndSave_data()
{
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<QString>("action"); // "g5" save, "g6" delete
    QTest::newRow("changed, then saved here") << "UPDATE ugyek SET ellnev = 'Másik gép' WHERE ugyszam = '1/2024'"
                                              << "g5";
    // The two texts differ only in letter case, so a comparison that ignores case would take the
    // row for unchanged and write over it.
    QTest::newRow("only the letter case changed") << "UPDATE ugyek SET ugytipus = 'POLGÁRI' WHERE ugyszam = '1/2024'"
                                                  << "g5";
    QTest::newRow("deleted, then saved here") << "DELETE FROM ugyek WHERE ugyszam = '1/2024'"
                                              << "g5";
    QTest::newRow("changed, then deleted here") << "UPDATE ugyek SET ellnev = 'Másik gép' WHERE ugyszam = '1/2024'"
                                                << "g6";
}

// Two workstations on one office: what the other one wrote after this window showed the
// case is never overwritten unseen; the input here stays for another try.
void TestUgyek::anotherWorkstationBetweenFillAndSave()
{
    QFETCH(QString, elsewhere);
    QFETCH(QString, action);
    Office o;
    o.addFullCase("1/2024");
    o.addSubNumber("1/2024", "a");
    o.openCase("1/2024");
    if (action == "g5") {
        o.press("g4");
        o.retype("megjegyzes", "Itt írt");
    }
    const auto other = o.openDirect();
    other->execute(db::Query(elsewhere));
    // Read after the other side's write and before the press, so it holds what must survive. For
    // the deleted case it is an empty map, and the comparison below then shows that the save did
    // not bring the row back.
    const QVariantMap before = o.caseRow("1/2024");
    // The Yes is for the question of the delete.
    o.boxes.answers << ui::Answer::Yes;
    o.press(action.toLatin1().constData());
    QCOMPARE(o.boxes.shown.last().style, ui::BoxStyle::PlatformError);
    QVERIFY(!o.boxes.shown.last().text.isEmpty());
    QVERIFY2(o.log().contains(QStringLiteral("Modul: UGYEK ** Helye: ") + action), qPrintable(o.log()));
    QCOMPARE(o.caseRow("1/2024"), before);
    QCOMPARE(o.subNumbers("1/2024"), QStringList{"a"});
    QCOMPARE(o.text("ugyszam"), QStringLiteral("1/2024"));
    if (action == "g5") {
        QCOMPARE(o.text("megjegyzes"), QStringLiteral("Itt írt"));
        QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
        return;
    }
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));

    // Shown again, the case is deleted as it now stands.
    o.openCase("1/2024");
    QCOMPARE(o.text("ellnev"), QStringLiteral("Másik gép"));
    o.boxes.answers << ui::Answer::Yes;
    o.press("g6");
    QCOMPARE(o.caseCount(), 0);
    QCOMPARE(o.subNumbers("1/2024"), QStringList());
}

// A quote, a semicolon and a comment mark in the case number, from the new case through
// the hub's list, the change, the sub-numbers and the delete.
void TestUgyek::quoteInTheCaseNumberEndToEnd()
{
    Office o;
    // The number has 8 characters and so fits into the box, which holds 10; a longer one would be
    // cut while typing.
    const QString number = QStringLiteral("1'2;--\"x");
    o.frame.mainMenu()->press(QStringLiteral("g4"));
    auto *hub = o.frame.window<cases::Keres>(QStringLiteral("Keres"), false);
    QTest::mouseClick(hub->findChild<QPushButton *>("g1"), Qt::LeftButton);
    QCOMPARE(o.cw()->hivo(), QStringLiteral("1"));
    o.fillRequired(number, o.kiss, "Kiss Anna");
    o.retype("ellnev", "O'Brien");
    o.press("g5");
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
    QCOMPARE(o.caseRow(number).value("ellnev").toString(), QStringLiteral("O'Brien"));

    // Closed, the hub lists it; opened from there, it shows.
    o.press("g7");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *ker1 = hub->findChild<QLineEdit *>("ker1");
    // The filter text holds the quote and the semicolon too, so the hub's own query is tried with
    // them.
    ClientOffice::keys(ker1, "1'2;");
    QTest::keyRelease(ker1, Qt::Key_Return);
    QTest::mouseClick(hub->findChild<QPushButton *>("g4"), Qt::LeftButton);
    QCOMPARE(o.text("ugyszam"), number);
    o.press("g4");
    o.retype("ellnev", "O'Neill");
    o.tabs()->setCurrentIndex(3);
    o.retype("alszam", "a'1");
    // g1 writes the sub-number at once and does not wait for g5; closedByTheProgramWithoutAsking
    // relies on the same.
    o.press("g1");
    o.press("g5");
    QCOMPARE(o.caseRow(number).value("ellnev").toString(), QStringLiteral("O'Neill"));
    QCOMPARE(o.subNumbers(number), QStringList{"a'1"});
    // Leaves the tab and comes back, so that the grid is read as it looks on a return to the tab.
    o.tabs()->setCurrentIndex(0);
    o.tabs()->setCurrentIndex(3);
    auto *grid = o.c<QTableView>("DataGrid2");
    QCOMPARE(grid->model()->rowCount(), 1);

    o.boxes.answers << ui::Answer::Yes;
    o.press("g6");
    QCOMPARE(o.caseCount(), 0);
    QCOMPARE(o.subNumbers(number), QStringList());
    // The table is still in the schema, so no part of the number was run as a statement.
    QCOMPARE(o.count("SELECT count(*) FROM sqlite_master WHERE name = 'ugyek'"), 1);
}

// A box takes no more than its column holds, and no half of a character.
void TestUgyek::boxesTakeTheirColumnsCharacters()
{
    Office o;
    o.openNewCase();
    ClientOffice::keys(o.c("ugyszam"), QString(5000, QLatin1Char('9')));
    QCOMPARE(o.text("ugyszam").size(), 10);
    o.retype("ugyszam", "123456789");
    // The character takes two units. After nine digits there is room for one, since 9 + 2 = 11 is
    // over 10, so it is left out whole. After the eight digits of the next step it fits exactly.
    // No key stands for it, so the event carries it as text.
    QTest::sendKeyEvent(QTest::Click, o.c("ugyszam"), Qt::Key_unknown, QStringLiteral("\U0001F600"), Qt::NoModifier);
    QCOMPARE(o.text("ugyszam"), QStringLiteral("123456789"));
    o.retype("ugyszam", "12345678");
    QTest::sendKeyEvent(QTest::Click, o.c("ugyszam"), Qt::Key_unknown, QStringLiteral("\U0001F600"), Qt::NoModifier);
    QCOMPARE(o.text("ugyszam"), QStringLiteral("12345678\U0001F600"));
    QApplication::clipboard()->setText(QString(5000, QLatin1Char('x')));
    for (const auto &[name, size] :
         QList<QPair<const char *, int>>{{"ellnev", 50}, {"elltelefon", 30}, {"ellugyvemail", 100}}) {
        // Ctrl+V goes to the box named here; of the 5000 characters on the clipboard each box
        // keeps as many as its limit.
        o.focus(o.c(name));
        QTest::keyClick(o.c(name), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(o.text(name).size(), size);
    }
    o.focus(o.combo("ugytipus"));
    QTest::keyClick(o.combo("ugytipus"), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(o.text("ugytipus").size(), 50);
    o.setBoxText(o.c<QWidget>("ugyfelnev"), "Kiss Anna");
    ui::putText(o.c("ugyfelkod"), QString::number(o.kiss));
    o.press("g5");
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
    QCOMPARE(o.caseRow("12345678\U0001F600").value("ellugyvemail").toString(), QString(100, QLatin1Char('x')));
}

// Return and the keypad's Enter, with Shift too, move from the number to the client box. In the
// notes Return starts a new line, and the focus stays there.
void TestUgyek::enterMovesOnExceptInTheNotes()
{
    Office o;
    o.openNewCase();
    QTest::keyClick(o.c("ugyszam"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), o.combo("ugyfelnev"));
    o.retype("ugyszam", "1");
    QTest::keyClick(o.c("ugyszam"), Qt::Key_Enter, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), o.combo("ugyfelnev"));
    // An Enter whose press this window did not see (it closed a message box) does nothing.
    o.focus(o.c("ugyszam"));
    // The move needs both press and release in this window. Without that rule, the release of an
    // Enter that closed a message box would push the focus on by one box.
    QTest::keyRelease(o.c("ugyszam"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), o.c("ugyszam"));

    o.tabs()->setCurrentIndex(2);
    auto *notes = o.c<QPlainTextEdit>("feljegyzes");
    o.focus(notes);
    ClientOffice::keys(notes, "a");
    QTest::keyClick(notes, Qt::Key_Return);
    ClientOffice::keys(notes, "b");
    QCOMPARE(QApplication::focusWidget(), notes);
    QCOMPARE(notes->toPlainText(), QStringLiteral("a\nb"));
}

// Coming back to the window shows the first tab and refills the lists; texts stay.
void TestUgyek::activationSelectsTheFirstTab()
{
    Office o;
    o.addFullCase("1/2024");
    o.openCase("1/2024");
    o.press("g4");
    o.tabs()->setCurrentIndex(3);
    o.retype("alszam", "gépelt");
    // The row goes straight into the table, so the window can learn of it only by reading its list
    // again. The place 3 found below means that three entries stand before it.
    o.db().execute(db::Query("INSERT INTO tipusok (tipus) VALUES ('Új típus')"));
    o.frame.showMainMenu();
    o.frame.showWindow(o.cw());
    QCOMPARE(o.tabs()->currentIndex(), 0);
    QCOMPARE(o.combo("ugytipus")->findText("Új típus"), 3);
    QCOMPARE(o.text("ugytipus"), QStringLiteral("Polgári"));
    QCOMPARE(o.text("alszam"), QStringLiteral("gépelt"));
    QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
}

// A message box that closes gives the window back, not a new activation.
void TestUgyek::messageBoxIsNoActivation()
{
    Office o;
    o.addFullCase("1/2024");
    cases::Ugyek *w = o.openCase("1/2024");
    o.tabs()->setCurrentIndex(2);
    o.db().execute(db::Query("INSERT INTO tipusok (tipus) VALUES ('Új típus')"));
    // A real QMessageBox is needed here, as it takes the activation from the frame and gives it
    // back. open() returns at once, so the test can wait for the box and close it itself.
    QMessageBox box(QMessageBox::Information, QString(), QStringLiteral("x"), QMessageBox::Ok, w);
    box.open();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.accept();
    QVERIFY(test::makeActive(o.frame));
    o.settle();
    QCOMPARE(o.tabs()->currentIndex(), 2);
    QCOMPARE(o.combo("ugytipus")->findText("Új típus"), -1);
}

// Goes the whole way from the hub's g1 to a saved case and back. The hub must be the active window
// again, and its list must hold the case made in the meantime.
void TestUgyek::newFromTheHubAndBackToIt()
{
    Office o;
    o.frame.mainMenu()->press(QStringLiteral("g4"));
    auto *hub = o.frame.window<cases::Keres>(QStringLiteral("Keres"), false);
    QTest::mouseClick(hub->findChild<QPushButton *>("g1"), Qt::LeftButton);
    QVERIFY(o.activeIs(o.cw()));
    QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
    o.fillRequired("77", o.kiss, "Kiss Anna");
    o.retype("ellnev", "Valaki");
    o.press("g5");
    o.press("g7");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(o.activeIs(hub));
    auto *model = qobject_cast<db::QueryModel *>(hub->findChild<QTableView *>("DataGrid1")->model());
    // The model reads its rows in portions, and rowCount() tells only those read so far, so the
    // rest is fetched before counting.
    while (model->canFetchMore())
        model->fetchMore();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->data(model->index(0, 0)).toString(), QStringLiteral("77"));
}

// Backup and restore take every window away: the case window goes without asking, and its
// timer and its edit with it.
void TestUgyek::closedByTheProgramWithoutAsking()
{
    Office o;
    o.addFullCase("1/2024");
    o.openCase("1/2024");
    o.press("g4");
    o.retype("ellnev", "Gépelt");
    o.tabs()->setCurrentIndex(3);
    o.retype("alszam", "a");
    o.press("g1");
    o.frame.closeOthers(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!o.cw());
    // Gives a timer that outlived the window 600 ms to fire; the checks after it would then show a
    // message or a changed row.
    QTest::qWait(600);
    QVERIFY(o.boxes.shown.isEmpty());
    QCOMPARE(o.caseRow("1/2024").value("ellnev").toString(), QStringLiteral("Ellen Fél"));
    QCOMPARE(o.subNumbers("1/2024"), QStringList{"a"});
    // Opened again, the window is a new one on the stored case.
    o.openCase("1/2024");
    QCOMPARE(o.text("ellnev"), QStringLiteral("Ellen Fél"));
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
}

// Supplies main() with a QApplication, which the widgets need. The .moc file is included after it
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestUgyek)
#include "tst_ugyek.moc"

/*
 * Works the partners register as a user would, inside the program's frame: the main menu opens it,
 * a double-click in the grid chooses a partner, and its buttons add, modify, save and delete.
 * Office gathers the helpers; they look the window up afresh at each call, because it is destroyed
 * on closing and built anew on opening. A typical test adds partners, opens the register, acts on
 * it and then compares three things: the boxes, the grid as last read and the stored row. Message
 * boxes are recorded and take their answers from a queue, so an answer has to be queued before the
 * click that asks.
 */
#include "Alap.h"
#include "BoxText.h"
#include "Contacts.h"
#include "DatabaseErrors.h"
#include "LockableComboBox.h"
#include "Partnerek.h"
#include "QueryModel.h"
#include "RegistersWindows.h"
#include "StartedOffice.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Their order is the order of the expected lists in the tests. orszag is a combo box, the others
// are line edits. The hidden ukod, which holds the key of the partner shown, is left out because
// it stays read-only when these are unlocked.
const QStringList kDataBoxes{"nev1", "nev2", "orszag", "irsz", "hely", "utca", "tel1", "tel2", "fax", "email"};

// A started program with its frame and main menu; the partners register is opened through
// the menu's button, as a user opens it.
struct Office : test::StartedOffice {
    // Registers the windows before any test presses the menu's button. The rights are left as the
    // started program has them.
    Office() { registers::registerWindows(frame); }

    qint64 addPartner(const QString &pnev1, const QVariantMap &more = {})
    {
        QVariantMap columns = more;
        // Inserted last, so the name given as the argument wins over a pnev1 among the other
        // columns.
        columns.insert(QStringLiteral("pnev1"), pnev1);
        return test::addRow(db(), QStringLiteral("partner"), columns);
    }
    // Gives an empty map when the partner is not there; the deletion tests rely on that.
    QVariantMap row(qint64 pkod) { return test::storedRow(db(), QStringLiteral("partner"), QStringLiteral("pkod"), pkod); }
    int partnerCount() { return db().select(db::Query("SELECT count(*) FROM partner")).rows.first().value(0).toInt(); }

    // Looks the window up without opening it, so null means it is closed.
    registers::Partnerek *window() { return frame.window<registers::Partnerek>(QStringLiteral("Partnerek"), false); }
    registers::Partnerek *open()
    {
        frame.mainMenu()->press(QStringLiteral("g11"));
        // Null when the menu refused to open the register, for instance for want of a right.
        return window();
    }
    bool activeIs(QWidget *w)
    {
        // Being the active subwindow is not enough: it must also be visible.
        QMdiSubWindow *sub = frame.area()->activeSubWindow();
        return sub && sub->widget() == w && sub->isVisible();
    }
    // The menu sits in a subwindow of its own, and it is that parent which is hidden and shown.
    bool menuShown() { return frame.mainMenu() && frame.mainMenu()->parentWidget()->isVisible(); }

    // Needs the register to be open. A pointer from here must not be kept over a close, since
    // reopening creates new widgets.
    template <class T = QLineEdit> T *box(const char *name) { return test::child<T>(window(), name); }
    core::LockableComboBox *orszag() { return box<core::LockableComboBox>("orszag"); }
    QTableView *grid() { return box<QTableView>("DataGrid2"); }
    db::QueryModel *model() { return qobject_cast<db::QueryModel *>(grid()->model()); }
    QString text(const QString &name)
    {
        // Only the combo box is read through currentText(); the other controls go through
        // controlText(), captions such as sz1 included.
        if (name == QLatin1String("orszag"))
            return orszag()->currentText();
        return ui::controlText(window()->findChild<QWidget *>(name));
    }
    QStringList texts()
    {
        QStringList out;
        for (const QString &b : kDataBoxes)
            out << text(b);
        return out;
    }
    // The answer is in box order: a fully locked window equals kDataBoxes, a fully open one the
    // empty list.
    QStringList lockedBoxes()
    {
        QStringList out;
        for (const QString &b : kDataBoxes) {
            QWidget *w = window()->findChild<QWidget *>(b);
            auto *c = qobject_cast<core::LockableComboBox *>(w);
            // The combo box has a lock of its own, while a line edit is locked by being read-only.
            if (c ? c->isLocked() : qobject_cast<QLineEdit *>(w)->isReadOnly())
                out << b;
        }
        return out;
    }
    // The enabled state of g3 ... g6: "E" enabled, "d" disabled.
    QString buttons()
    {
        // At rest "EEdE", with the save button g5 disabled; with an edit pending "ddEd", where g5
        // alone can be pressed.
        QString out;
        for (const char *b : {"g3", "g4", "g5", "g6"})
            out += box<QPushButton>(b)->isEnabled() ? QLatin1Char('E') : QLatin1Char('d');
        return out;
    }
    // Mouse events, not click(), so pressing a disabled button has no effect.
    void click(const char *name) { QTest::mouseClick(box<QAbstractButton>(name), Qt::LeftButton); }

    // The grid as the user sees it: the headings and the texts of one column, in order.
    QStringList headings()
    {
        QStringList out;
        const QHeaderView *h = grid()->horizontalHeader();
        for (int v = 0; v < h->count(); ++v) {
            // Goes from left to right on the screen and translates each position into the model's
            // column. The header counts hidden columns as well, so they are skipped by hand.
            const int c = h->logicalIndex(v);
            if (!grid()->isColumnHidden(c))
                out << model()->headerData(c, Qt::Horizontal).toString();
        }
        return out;
    }
    QStringList gridColumn(const QString &field)
    {
        QStringList out;
        // Reads what the grid last fetched, not the table. A difference between the two shows that
        // the grid has not been read again.
        const int c = model()->fieldIndex(field);
        for (int r = 0; r < model()->rowCount(); ++r)
            out << model()->data(model()->index(r, c)).toString();
        return out;
    }
    // Double-click on a row of the grid, as a user chooses a partner.
    void choose(int row)
    {
        // On an empty grid this index is invalid and the clicks land on no row; one test does that
        // on purpose.
        const QModelIndex i = model()->index(row, model()->fieldIndex(QStringLiteral("pnev1")));
        // A row outside the visible part would have its rectangle outside the viewport, and the
        // clicks would miss it.
        grid()->scrollTo(i);
        const QPoint at = grid()->visualRect(i).center();
        // A single click goes first, as when a user double-clicks, so the row is current before
        // the double-click chooses it.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, at);
    }

    static void focus(QWidget *w) { test::focus(w); }
    static QWidget *keyboard() { return test::keyboard(); }
    static void keys(QWidget *w, const QString &text) { test::keys(w, text); }
    void type(const char *name, const QString &text)
    {
        QWidget *w = window()->findChild<QWidget *>(QString::fromLatin1(name));
        focus(w);
        // Typing over the selection replaces the old text. An empty text would press no key and
        // leave it, so a box is emptied with the Delete key instead.
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->selectAll();
        else if (auto *c = qobject_cast<QComboBox *>(w))
            c->lineEdit()->selectAll();
        keys(w, text);
    }
    static void tab() { test::tab(); }
    // Tab out of the country box, its drop-down open or not. The offscreen platform gives
    // the activation back to no window when the drop-down closes; a window manager would.
    void leaveCountry()
    {
        // Without the activation restored, later checks of the focus widget would find none,
        // although the register had moved the focus correctly.
        tab();
        if (!QApplication::activeWindow() || QApplication::activeWindow() != &frame)
            test::makeActive(frame);
    }
};

} // namespace

class TestPartnerek : public QObject {
    Q_OBJECT
private slots:
    void openedFromTheMenu();
    void refusedPartnersRight();
    void designState();
    void everyUnloadShowsTheMenu_data();
    void everyUnloadShowsTheMenu();
    void closingTheFrameLeavesTheMenuClosed();
    void closeWithAPendingEdit_data();
    void closeWithAPendingEdit();
    void emptyRegisterNewSaveModifySave();
    void choiceTakesThePartnerOfTheRow_data();
    void choiceTakesThePartnerOfTheRow();
    void choiceDuringNewSavesAnotherPartner();
    void deleteAmongEqualNames();
    void deleteAnsweredNoReadsTheGridAgain();
    void refusedRights_data();
    void refusedRights();
    void headingsInTheDesignTextsUntilTheGridIsReadAgain_data();
    void headingsInTheDesignTextsUntilTheGridIsReadAgain();
    void countryListOnceAtEveryActivation();
    void addressRules_data();
    void addressRules();
    void anotherWorkstation_data();
    void anotherWorkstation();
    void databaseRefusalKeepsTheEdit();
    void textsAreStoredAsTyped_data();
    void textsAreStoredAsTyped();
    void boxesTakeTheirColumnsCharacters();
    void gridIsReadOnly();
    void contactButtonsPassTheBoxes_data();
    void contactButtonsPassTheBoxes();
};

void TestPartnerek::openedFromTheMenu()
{
    Office o;
    o.addPartner("Kiss Anna");
    QVERIFY(!o.window());
    registers::Partnerek *w = o.open();
    QVERIFY(w);
    // The register takes the menu's place: opening it hides the menu, and closing it has to bring
    // the menu back.
    QVERIFY(!o.menuShown());
    QVERIFY(o.activeIs(w));
    QVERIFY(o.boxes.shown.isEmpty());
    QCOMPARE(o.gridColumn("pnev1"), QStringList{"Kiss Anna"});
}

void TestPartnerek::refusedPartnersRight()
{
    Office o;
    // Right 11, at index 10, opens the partners register.
    o.program().state().aktjog[10] = QLatin1Char('0');
    o.open();
    QCOMPARE(o.boxes.texts(), QStringList{o.message("nincsjog")});
    QVERIFY(!o.window());
    // A refusal must leave the menu where it is, or the user would face an empty frame.
    QVERIFY(o.menuShown());
    // The logged-out rights string is ten characters long: right 11 is refused by length.
    o.boxes.shown.clear();
    o.program().state().aktjog = QStringLiteral("1111111111");
    o.open();
    QCOMPARE(o.boxes.texts(), QStringList{o.message("nincsjog")});
    QVERIFY(!o.window());
}

void TestPartnerek::designState()
{
    Office o;
    o.addPartner("Kiss Anna", {{"ptel1", "06 1 234"}, {"pemail", "kiss@example.hu"}});
    registers::Partnerek *w = o.open();
    QCOMPARE(o.lockedBoxes(), kDataBoxes);
    QVERIFY(o.box("ukod")->isReadOnly());
    // g5 is disabled from the start, since there is nothing to save before New or Modify.
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
    for (const char *b : {"g7", "Tg1", "Tg2", "em1"})
        QVERIFY2(o.box<QPushButton>(b)->isEnabled(), b);
    for (const char *hidden : {"ukod", "hivo", "helylista1"})
        QVERIFY2(o.box<QWidget>(hidden)->isHidden(), hidden);
    // Empty until a button is pressed: New sets it to "1" and Modify to "2".
    QCOMPARE(w->hivo(), QString());
    QCOMPARE(o.text("sz1"), QStringLiteral("Partnerek"));
    QCOMPARE(w->palette().color(QPalette::Window), QColor(0x80, 0x80, 0xFF));
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    QVERIFY(sub->windowFlags() & Qt::FramelessWindowHint);
    // Only six columns are visible; the key and the remaining fields are in the model but hidden.
    QCOMPARE(o.headings(), (QStringList{"Név1", "Ország", "Helység", "Utca", "Telefon1:", "Telefon2:"}));
    // The width is fixed in twips, 2400 for the place, and converted for this grid's screen.
    QCOMPARE(o.grid()->columnWidth(o.model()->fieldIndex("phely")), ui::twipsToPixelsX(2400, o.grid()));
    QCOMPARE(QApplication::focusWidget(), o.grid());

    // The tab order: the grid, the boxes with the pick list skipped while hidden, the buttons.
    QStringList order{o.grid()->objectName()};
    // There are 18 stops, so the eighteenth Tab comes back to the grid and the nineteenth reaches
    // nev1 again, which shows that the order closes into a ring. g5 is missing from it because a
    // disabled button takes no focus.
    for (int i = 0; i < 19; ++i) {
        Office::tab();
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{"DataGrid2", "nev1", "nev2", "orszag", "irsz", "hely", "utca", "tel1", "tel2", "fax", "email",
                                 "g3", "g4", "g6", "g7", "Tg1", "Tg2", "em1", "DataGrid2", "nev1"}));
}

void TestPartnerek::everyUnloadShowsTheMenu_data()
{
    // Holds either the name of the button to press or "unload", for the frame taking the window
    // down by itself.
    QTest::addColumn<QString>("how");
    QTest::newRow("Bezár") << "g7";
    QTest::newRow("unloaded by another window") << "unload";
}

void TestPartnerek::everyUnloadShowsTheMenu()
{
    QFETCH(QString, how);
    Office o;
    o.open();
    if (how == "unload")
        o.frame.unloadWindow(QStringLiteral("Partnerek"));
    else
        o.click(how.toLatin1().constData());
    // A window closed with deleteLater() goes only when its deferred delete event is handled. No
    // event loop runs between the test's lines, so that event is delivered by hand; otherwise the
    // old window could still be found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!o.window());
    QVERIFY(o.boxes.shown.isEmpty());
    QVERIFY(o.menuShown());
    QVERIFY(o.activeIs(o.frame.mainMenu()));
    // Opened again, it is a fresh window.
    QVERIFY(o.open());
    // The fresh window starts locked again; nothing of the former one is carried over.
    QCOMPARE(o.lockedBoxes(), kDataBoxes);
}

// The frame closes its windows before its question: the menu is not shown (nor loaded
// anew) on the way; "No" then brings back one fresh menu.
void TestPartnerek::closingTheFrameLeavesTheMenuClosed()
{
    // Runs a callback at the moment the quit question appears, before it is answered, because the
    // state the user would see then cannot be read afterwards. It is declared before the Office
    // and so outlives it, even if a failed check leaves the test early.
    struct AtQuit : test::RecordingBoxes {
        std::function<void()> atQuestion;
        ui::Answer show(ui::BoxStyle style, const QString &text) override
        {
            if (style == ui::BoxStyle::Quit && atQuestion)
                atQuestion();
            return RecordingBoxes::show(style, text);
        }
    } boxes;
    struct CountShows : QObject {
        int shows = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            // Counts and lets every event through; returning true would swallow it and change what
            // is being watched.
            shows += e->type() == QEvent::Show ? 1 : 0;
            return false;
        }
    } menuShows;
    Office o;
    o.program().services().boxes = &boxes;
    o.open();
    // The filter sits on the menu's present subwindow. The menu that comes back after No is a new
    // one without the filter, so the count must stay 0 to the end.
    o.frame.mainMenu()->parentWidget()->installEventFilter(&menuShows);
    // Stays -1 if the question is never asked, which the comparison with 0 would then reveal.
    int visibleAtQuestion = -1;
    boxes.atQuestion = [&] {
        visibleAtQuestion = 0;
        for (QMdiSubWindow *sub : o.frame.area()->subWindowList())
            visibleAtQuestion += sub->isVisible() ? 1 : 0;
    };
    // Answering No stops the quitting, but the register has already been closed by then.
    boxes.answers << ui::Answer::No;
    o.frame.close();
    QCOMPARE(boxes.texts(), QStringList{o.message("kilep")});
    QCOMPARE(visibleAtQuestion, 0);
    QCOMPARE(menuShows.shows, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!o.window());
    QVERIFY(o.menuShown());
    // The new menu is the only subwindow: neither the register nor the old menu is left behind.
    QCOMPARE(o.frame.area()->subWindowList().size(), 1);
    // Back to the Office's own boxes, now that the recording is over.
    o.program().services().boxes = &o.boxes;
}

void TestPartnerek::closeWithAPendingEdit_data()
{
    QTest::addColumn<QString>("edit");
    // The answer travels as a plain int and is turned back into a ui::Answer in the test.
    QTest::addColumn<int>("answer");
    QTest::newRow("new, No keeps it") << "g3" << int(ui::Answer::No);
    QTest::newRow("modify, No keeps it") << "g4" << int(ui::Answer::No);
    QTest::newRow("new, Yes closes without saving") << "g3" << int(ui::Answer::Yes);
    QTest::newRow("modify, Yes closes without saving") << "g4" << int(ui::Answer::Yes);
}

void TestPartnerek::closeWithAPendingEdit()
{
    QFETCH(QString, edit);
    QFETCH(int, answer);
    Office o;
    const qint64 pkod = o.addPartner("Kiss Anna");
    o.open();
    // Modify needs a partner shown, and without this choice the press would do nothing. New would
    // work without it.
    o.choose(0);
    o.click(edit.toLatin1().constData());
    o.type("nev1", "Gépelt");
    o.boxes.answers << ui::Answer(answer);
    // With an edit pending the close button asks first. No returns to the edit with the typed text
    // kept, Yes closes and drops it.
    o.click("g7");
    QCOMPARE(o.boxes.texts(), QStringList{o.message("ments")});
    QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::Confirmation);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (ui::Answer(answer) == ui::Answer::Yes) {
        QVERIFY(!o.window());
        QVERIFY(o.menuShown());
    } else {
        QVERIFY(o.window() && o.window()->isVisible());
        QVERIFY(!o.menuShown());
        QCOMPARE(o.text("nev1"), QStringLiteral("Gépelt"));
        QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
    }
    QCOMPARE(o.partnerCount(), 1);
    // Holds in all four cases, since neither answer saves anything.
    QCOMPARE(o.row(pkod).value("pnev1").toString(), QStringLiteral("Kiss Anna"));
}

void TestPartnerek::emptyRegisterNewSaveModifySave()
{
    Office o;
    o.open();
    QCOMPARE(o.model()->rowCount(), 0);
    // Double-clicks into the empty grid, which must not leave a partner shown.
    o.choose(0);
    // Nobody shown: Modify and Delete do nothing and say nothing.
    o.click("g4");
    o.click("g6");
    QVERIFY(o.boxes.shown.isEmpty());
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
    QCOMPARE(o.window()->hivo(), QString());

    o.click("g3");
    QCOMPARE(o.window()->hivo(), QStringLiteral("1"));
    QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
    QCOMPARE(o.lockedBoxes(), QStringList());
    // New moves the focus to the name itself, so the next line can type without clicking into the
    // box.
    QCOMPARE(QApplication::focusWidget(), o.box("nev1"));
    Office::keys(o.box("nev1"), "Kiss Anna");
    o.type("utca", "Fő utca 1.");
    o.click("g5");
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
    // The save puts the new key into the hidden box. An empty box would convert to 0, which the
    // next check rejects.
    const qint64 pkod = o.text("ukod").toLongLong();
    QVERIFY(pkod > 0);
    QVariantMap row = o.row(pkod);
    QCOMPARE(row.value("pnev1").toString(), QStringLiteral("Kiss Anna"));
    // Nobody typed a country: saving a new partner with the box empty fills one in, in the table
    // and on the screen.
    QCOMPARE(row.value("porszag").toString(), QStringLiteral("Magyarország"));
    QCOMPARE(o.text("orszag"), QStringLiteral("Magyarország"));
    // An empty box is stored as empty text.
    QVERIFY(!row.value("pnev2").isNull());
    QCOMPARE(row.value("pnev2").toString(), QString());
    QCOMPARE(o.gridColumn("pnev1"), QStringList{"Kiss Anna"});
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
    QCOMPARE(o.lockedBoxes(), QStringList());
    // hivo keeps its value after the save, so it tells which button came last and not whether an
    // edit is pending; the buttons tell that.
    QCOMPARE(o.window()->hivo(), QStringLiteral("1"));

    // Modify right after: the same partner, and an emptied country stays empty.
    o.click("g4");
    QCOMPARE(o.window()->hivo(), QStringLiteral("2"));
    o.type("nev2", "Második sor");
    o.focus(o.orszag());
    o.orszag()->lineEdit()->selectAll();
    // Modify treats an emptied country differently from New: it is stored empty and no default
    // comes back.
    QTest::keyClick(o.orszag(), Qt::Key_Delete);
    o.click("g5");
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
    QCOMPARE(o.partnerCount(), 1);
    // An unchanged key and a count of 1 show that the save updated the partner and did not insert
    // a second one.
    QCOMPARE(o.text("ukod").toLongLong(), pkod);
    row = o.row(pkod);
    QCOMPARE(row.value("pnev2").toString(), QStringLiteral("Második sor"));
    QCOMPARE(row.value("porszag").toString(), QString());
    QCOMPARE(row.value("putca").toString(), QStringLiteral("Fő utca 1."));
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
    // Typing after the save stores nothing.
    o.type("nev1", "Más");
    QCOMPARE(o.row(pkod).value("pnev1").toString(), QStringLiteral("Kiss Anna"));
}

void TestPartnerek::choiceTakesThePartnerOfTheRow_data()
{
    // Both ways of choosing must lead to the same result.
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("double-click") << false;
    QTest::newRow("Enter") << true;
}

// The grid shows the list as it read it; another workstation's partner sorted before
// them shifts every position but not what a row holds.
void TestPartnerek::choiceTakesThePartnerOfTheRow()
{
    QFETCH(bool, byKeyboard);
    Office o;
    o.addPartner("Kovács", {{"phely", "Eger"}});
    const qint64 second = o.addPartner("Nagy Béla", {{"pnev2", "Kft."}, {"porszag", "Ausztria"}, {"pirsz", "5020"},
                                                     {"phely", "Salzburg"}, {"putca", "Getreidegasse 9"},
                                                     {"ptel1", "111"}, {"ptel2", "222"}, {"pfax", "333"},
                                                     {"pemail", "nagy@example.at"}});
    // Stored as a real Null, to check at the end that it shows as an empty box.
    o.addPartner("Tóth", {{"phely", QVariant()}});
    o.open();
    // Sorts to the front, so in a fresh read row 1 would be the first partner added. The open grid
    // still has the second one there, and that is the one to be loaded.
    o.openDirect()->execute(db::Query("INSERT INTO partner (pnev1) VALUES ('Aba')"));
    if (byKeyboard) {
        o.focus(o.grid());
        // Enter works on the current cell, so the row is made current first; the double-click
        // needs no such step.
        o.grid()->setCurrentIndex(o.model()->index(1, o.model()->fieldIndex("pnev1")));
        QTest::keyClick(o.grid(), Qt::Key_Return);
    } else {
        o.choose(1);
    }
    QCOMPARE(o.text("ukod"), QString::number(second));
    QCOMPARE(o.texts(), (QStringList{"Nagy Béla", "Kft.", "Ausztria", "5020", "Salzburg", "Getreidegasse 9", "111", "222",
                                     "333", "nagy@example.at"}));
    // The choice changes no state: the boxes stay locked, the buttons as they were.
    QCOMPARE(o.lockedBoxes(), kDataBoxes);
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
    // A Null shows as an empty box.
    o.choose(2);
    QCOMPARE(o.text("nev1"), QStringLiteral("Tóth"));
    QCOMPARE(o.text("hely"), QString());
}

void TestPartnerek::choiceDuringNewSavesAnotherPartner()
{
    Office o;
    const qint64 kiss = o.addPartner("Kiss Anna", {{"phely", "Vác"}, {"porszag", "Magyarország"}});
    o.open();
    o.click("g3");
    // The choice fills the boxes but does not end the pending New, so the save inserts a copy and
    // leaves the chosen partner alone.
    o.choose(0);
    QCOMPARE(o.text("nev1"), QStringLiteral("Kiss Anna"));
    QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
    QCOMPARE(o.window()->hivo(), QStringLiteral("1"));
    o.click("g5");
    QCOMPARE(o.partnerCount(), 2);
    // After the save the hidden box has the new key, no longer that of the partner copied from.
    const qint64 copy = o.text("ukod").toLongLong();
    QVERIFY(copy != kiss);
    QCOMPARE(o.row(copy).value("phely").toString(), QStringLiteral("Vác"));
    QCOMPARE(o.gridColumn("pnev1"), (QStringList{"Kiss Anna", "Kiss Anna"}));
}

// Three partners of one name: the one chosen goes, whatever its place among them.
void TestPartnerek::deleteAmongEqualNames()
{
    Office o;
    // The keys are collected in the order of insertion, so kovacs[1] is the partner in Pécs.
    const QList<qint64> kovacs{o.addPartner("Kovács", {{"phely", "Eger"}}), o.addPartner("Kovács", {{"phely", "Pécs"}}),
                               o.addPartner("Kovács", {{"phely", "Győr"}})};
    o.addPartner("Ács");
    o.open();
    const QStringList places = o.gridColumn("phely");
    // The order among equal names is not fixed, so the row is looked up in the grid as it stands.
    const int row = int(places.indexOf("Pécs"));
    // Rules out -1 for a missing row and also row 0, where a deletion that just took the first row
    // would pass unnoticed.
    QVERIFY(row > 0);
    o.choose(row);
    QCOMPARE(o.text("hely"), QStringLiteral("Pécs"));
    o.boxes.answers << ui::Answer::Yes;
    o.click("g6");
    QCOMPARE(o.boxes.texts(), QStringList{o.message("torol")});
    QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::Confirmation);
    QVERIFY(o.row(kovacs[1]).isEmpty());
    QVERIFY(!o.row(kovacs[0]).isEmpty() && !o.row(kovacs[2]).isEmpty());
    QCOMPARE(o.partnerCount(), 3);
    // One empty text for each data box: the deletion clears them all, and the key with them.
    QCOMPARE(o.texts(), QStringList(kDataBoxes.size(), QString()));
    QCOMPARE(o.text("ukod"), QString());
    QCOMPARE(o.gridColumn("phely").count("Pécs"), 0);
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
    QCOMPARE(o.lockedBoxes(), kDataBoxes);

    // Nobody is shown now: Modify and Delete do nothing.
    o.boxes.shown.clear();
    o.click("g4");
    o.click("g6");
    QVERIFY(o.boxes.shown.isEmpty());
    QCOMPARE(o.partnerCount(), 3);
}

void TestPartnerek::deleteAnsweredNoReadsTheGridAgain()
{
    Office o;
    const qint64 pkod = o.addPartner("Kiss Anna");
    o.open();
    o.choose(0);
    // Stored behind the register's back, so the name can reach the grid only if the grid is read
    // again.
    o.openDirect()->execute(db::Query("INSERT INTO partner (pnev1) VALUES ('Zala Kft.')"));
    o.boxes.answers << ui::Answer::No;
    // Answered No, the button still refreshes the grid while the partner and the boxes stay as
    // they are.
    o.click("g6");
    QVERIFY(!o.row(pkod).isEmpty());
    QCOMPARE(o.text("nev1"), QStringLiteral("Kiss Anna"));
    QCOMPARE(o.gridColumn("pnev1"), (QStringList{"Kiss Anna", "Zala Kft."}));
}

void TestPartnerek::refusedRights_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("button");
    QTest::newRow("Új needs 8") << 8 << "g3";
    QTest::newRow("Módosít needs 10") << 10 << "g4";
    QTest::newRow("Töröl needs 9") << 9 << "g6";
}

void TestPartnerek::refusedRights()
{
    QFETCH(int, right);
    QFETCH(QString, button);
    Office o;
    o.addPartner("Kiss Anna");
    o.open();
    o.choose(0);
    // Taken away after the window was opened, so the button has to check the right when it is
    // pressed. Right 8 is the character at index 7.
    o.program().state().aktjog[right - 1] = QLatin1Char('0');
    // A Yes is ready in case the register asks in spite of the missing right; the deletion would
    // then go through and show in the count.
    o.boxes.answers << ui::Answer::Yes;
    o.click(button.toLatin1().constData());
    QCOMPARE(o.boxes.texts(), QStringList{o.message("nincsjog")});
    QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::Information);
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
    QCOMPARE(o.lockedBoxes(), kDataBoxes);
    QCOMPARE(o.window()->hivo(), QString());
    QCOMPARE(o.text("nev1"), QStringLiteral("Kiss Anna"));
    QCOMPARE(o.partnerCount(), 1);
}

void TestPartnerek::headingsInTheDesignTextsUntilTheGridIsReadAgain_data()
{
    QTest::addColumn<QString>("readAgainBy");
    QTest::newRow("a save") << "g5";
    QTest::newRow("a delete") << "g6";
}

void TestPartnerek::headingsInTheDesignTextsUntilTheGridIsReadAgain()
{
    QFETCH(QString, readAgainBy);
    Office o;
    o.addPartner("Kiss Anna");
    // Set before opening, so the labels and buttons are translated as the window loads.
    o.program().state().aktnyelv = 2;
    o.open();
    QCOMPARE(o.text("sz2"), QStringLiteral("Name1"));
    QCOMPARE(o.box<QPushButton>("g7")->text(), QStringLiteral("Schließen"));
    // The labels are already in the other language, but the grid keeps the headings from the
    // design until its first rereading.
    QCOMPARE(o.headings(), (QStringList{"Név1", "Ország", "Helység", "Utca", "Telefon1:", "Telefon2:"}));
    o.choose(0);
    // g5 is disabled until an edit is pending, so Modify has to come first.
    if (readAgainBy == "g5")
        o.click("g4");
    // For the delete, No is enough to have the grid read again. The save asks nothing and leaves
    // the answer unused.
    o.boxes.answers << ui::Answer::No;
    o.click(readAgainBy.toLatin1().constData());
    // The two telephone headings stay the same in both languages; the other four change.
    QCOMPARE(o.headings(), (QStringList{"Name1", "Land", "Ort", "Straße", "Telefon1:", "Telefon2:"}));
    // The widths and the hidden columns have to hold after the rereading as well, not just the new
    // headings.
    QCOMPARE(o.grid()->columnWidth(o.model()->fieldIndex("pnev1")), ui::twipsToPixelsX(1800, o.grid()));
    QVERIFY(o.grid()->isColumnHidden(o.model()->fieldIndex("pkod")));
    QVERIFY(o.grid()->isColumnHidden(o.model()->fieldIndex("pemail")));
}

// Read again at each activation: another workstation's new country shows, each once.
void TestPartnerek::countryListOnceAtEveryActivation()
{
    Office o;
    o.addCountries({"Németország", "Ausztria"});
    o.open();
    // Added after the first activation, so the list the window opened with does not have it.
    o.openDirect()->execute(db::Query("INSERT INTO orszagok (orszagnev) VALUES ('Csehország')"));
    for (int i = 0; i < 2; ++i) {
        // Showing another window takes the activation away, and showWindow() gives it back. Two
        // rounds would pile up duplicates if the list were added to and not replaced: 2 + 3 + 3 =
        // 8 entries in place of 3.
        o.frame.showCaptionTable();
        o.frame.showWindow(o.window());
    }
    QCOMPARE(o.orszag()->count(), 3);
    // Second by name, although it was the last one inserted: the list is sorted.
    QCOMPARE(o.orszag()->itemText(1), QStringLiteral("Csehország"));
}

void TestPartnerek::addressRules_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("place");
    // The postal-code table has another place for this code, so getting Budapest shows that the
    // table was passed over.
    QTest::newRow("Budapest, the register not asked") << "Magyarország" << "1052" << "Budapest";
    QTest::newRow("the register, letter case ignored") << "ausztria" << "5020" << "Salzburg";
    QTest::newRow("a quote in the country") << "Côte d'Ivoire" << "01" << "Abidjan";
    QTest::newRow("an unknown code keeps the place") << "Ausztria" << "9999" << "Régi hely";
}

// The address rules of the client window, on this window's boxes; the type-ahead completes
// the country as it is typed.
void TestPartnerek::addressRules()
{
    QFETCH(QString, country);
    QFETCH(QString, code);
    QFETCH(QString, place);
    Office o;
    o.addCountries({"Ausztria", "Côte d'Ivoire", "Magyarország"});
    for (const auto &[c, z, h] : {std::tuple{"Magyarország", "1052", "Lipótváros"}, std::tuple{"Ausztria", "5020", "Salzburg"},
                                  std::tuple{"Côte d'Ivoire", "01", "Abidjan"}})
        o.db().execute(db::Query("INSERT INTO irsz (Orszag, IRSZ, Hely) VALUES (?, ?, ?)",
                                 {QString::fromUtf8(c), QString::fromUtf8(z), QString::fromUtf8(h)}));
    o.open();
    o.click("g3");
    // A place is already there before the code is typed, so a lookup that finds nothing can be
    // seen to leave it alone.
    ui::putText(o.box("hely"), QStringLiteral("Régi hely"));
    o.focus(o.orszag());
    QVERIFY(o.orszag()->lineEdit()->text().isEmpty());
    Office::keys(nullptr, country);
    // Compared without letter case, as the completion may put the list's spelling in place of what
    // was typed.
    QCOMPARE(o.orszag()->currentText().toLower(), country.toLower());
    o.leaveCountry();
    QCOMPARE(QApplication::focusWidget(), o.box("irsz"));
    Office::keys(nullptr, code);
    // Leaving the code box starts the lookup; until then the old place stays.
    Office::tab();
    QCOMPARE(o.text("hely"), place);
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
    o.click("g5");
    const QVariantMap row = o.row(o.text("ukod").toLongLong());
    QCOMPARE(row.value("phely").toString(), place);
    QCOMPARE(row.value("pirsz").toString(), code);

    // A place typed with the postal code empty fills the code.
    o.click("g3");
    o.focus(o.orszag());
    Office::keys(nullptr, "Ausztria");
    o.leaveCountry();
    // Steps over the postal code and leaves it empty, which is the condition for looking it up
    // from the place.
    Office::tab();
    QCOMPARE(QApplication::focusWidget(), o.box("hely"));
    Office::keys(nullptr, "Salzburg");
    // The lookup also works the other way round: leaving the place box fills in the empty code.
    Office::tab();
    QCOMPARE(o.text("irsz"), QStringLiteral("5020"));
}

void TestPartnerek::anotherWorkstation_data()
{
    QTest::addColumn<QString>("action"); // g5 after a modify, or g6
    QTest::addColumn<QString>("meanwhile");
    // False only for deleting a partner who is already gone: the user wanted just that, so it
    // passes without an error.
    QTest::addColumn<bool>("refused");
    QTest::newRow("save over a change") << "g5" << "UPDATE partner SET ptel2 = '222' WHERE pkod = ?" << true;
    QTest::newRow("save over a delete") << "g5" << "DELETE FROM partner WHERE pkod = ?" << true;
    QTest::newRow("delete over a change") << "g6" << "UPDATE partner SET ptel2 = '222' WHERE pkod = ?" << true;
    QTest::newRow("delete of a deleted partner") << "g6" << "DELETE FROM partner WHERE pkod = ?" << false;
}

// Another workstation's change is neither overwritten nor deleted unseen; the input stays.
void TestPartnerek::anotherWorkstation()
{
    QFETCH(QString, action);
    QFETCH(QString, meanwhile);
    QFETCH(bool, refused);
    Office o;
    const qint64 pkod = o.addPartner("Kiss Anna", {{"ptel2", "111"}});
    o.open();
    o.choose(0);
    if (action == "g5") {
        o.click("g4");
        o.type("nev2", "második sor");
    }
    const auto other = o.openDirect();
    // Comes after the register has read the partner and, for a save, after the edit has begun, so
    // the copy in the window is out of date.
    other->execute(db::Query(meanwhile, {pkod}));
    // The row as the other workstation left it, empty after a delete. It must be unchanged after
    // the click.
    const QVariantMap stored = o.row(pkod);
    o.boxes.answers << ui::Answer::Yes;
    o.click(action.toLatin1().constData());
    QCOMPARE(o.row(pkod), stored);
    QCOMPARE(o.partnerCount(), stored.isEmpty() ? 0 : 1);
    // The grid shows what the other workstation did.
    QCOMPARE(o.gridColumn("ptel2"), stored.isEmpty() ? QStringList() : QStringList{"222"});
    if (!refused) {
        QCOMPARE(o.boxes.texts(), QStringList{o.message("torol")});
        QCOMPARE(o.text("nev1"), QString());
        QCOMPARE(o.text("ukod"), QString());
        return;
    }
    QCOMPARE(o.boxes.shown.last().style, ui::BoxStyle::PlatformError);
    // Told in the user's words: changed, or gone, on another workstation.
    const QStringList told{core::dbErrorText(o.program(), db::DbError(db::ErrorCode::ChangedElsewhere, {})),
                           core::dbErrorText(o.program(), db::DbError(db::ErrorCode::NoCurrentRecord, {}))};
    // Either wording will do, as the cases cover both a changed and a vanished partner; the
    // engine's own text would not.
    QVERIFY2(told.contains(o.boxes.shown.last().text), qPrintable(o.boxes.shown.last().text));
    // A refusal keeps the key and the boxes, so the user loses no input.
    QCOMPARE(o.text("ukod"), QString::number(pkod));
    QCOMPARE(o.text("nev1"), QStringLiteral("Kiss Anna"));
    if (action == "g5") {
        QCOMPARE(o.text("nev2"), QStringLiteral("második sor"));
        QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
    }
    if (stored.isEmpty())
        return;
    // Chosen again, the window shows the other change and saves over it.
    o.choose(0);
    QCOMPARE(o.text("tel2"), QStringLiteral("222"));
    o.boxes.shown.clear();
    if (action == "g5") {
        // Choosing the row again replaced the typed text with the stored one, so it has to be
        // typed once more. The edit itself is still pending.
        o.type("nev2", "második sor");
        o.click("g5");
        QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
        QCOMPARE(o.row(pkod).value("pnev2").toString(), QStringLiteral("második sor"));
        // The other workstation's telephone number survives, because the boxes were loaded with it
        // before this save.
        QCOMPARE(o.row(pkod).value("ptel2").toString(), QStringLiteral("222"));
    } else {
        o.boxes.answers << ui::Answer::Yes;
        o.click("g6");
        QVERIFY(o.row(pkod).isEmpty());
    }
}

void TestPartnerek::databaseRefusalKeepsTheEdit()
{
    Office o;
    o.open();
    // Makes the database itself refuse the insert, an error the register cannot foresee from the
    // input.
    o.db().execute(db::Query("CREATE TRIGGER readonly BEFORE INSERT ON partner BEGIN "
                             "SELECT RAISE(ABORT, 'partner is read-only'); END"));
    o.click("g3");
    Office::keys(o.box("nev1"), "Kiss Anna");
    o.click("g5");
    QCOMPARE(o.boxes.shown.size(), 1);
    QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::PlatformError);
    // The engine's words go to the log, not to the user.
    QVERIFY(!o.boxes.shown.first().text.contains("partner is read-only"));
    QVERIFY(o.errorLog().contains("partner is read-only"));
    QCOMPARE(o.partnerCount(), 0);
    QCOMPARE(o.text("nev1"), QStringLiteral("Kiss Anna"));
    // No key was given out, so the window must not look as if it showed a stored partner.
    QCOMPARE(o.text("ukod"), QString());
    QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
    o.db().execute(db::Query("DROP TRIGGER readonly"));
    // A second press is enough: the edit and its text are still there once the obstacle is gone.
    o.click("g5");
    QCOMPARE(o.partnerCount(), 1);
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
}

void TestPartnerek::textsAreStoredAsTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes") << "O'Brien \"Jr\"";
    // Would close the value list and drop the table if the text were pasted into the statement;
    // bound, it is an ordinary name.
    QTest::newRow("statement") << "x'); DROP TABLE partner; --";
    QTest::newRow("semicolons and wildcards") << "a;b;%_*?";
    // The emoji is given as its UTF-8 bytes. It takes two UTF-16 units in a QString, so it also
    // shows whether a character is split on the way.
    QTest::newRow("emoji") << QString::fromUtf8("Kávé ☕ \xF0\x9F\x98\x80 Bt.");
}

// Typed into the name, the country and the place, stored as typed, found again in the grid
// and chosen from it.
void TestPartnerek::textsAreStoredAsTyped()
{
    QFETCH(QString, text);
    Office o;
    o.open();
    o.click("g3");
    for (const char *b : {"nev1", "orszag", "hely", "utca"})
        o.type(b, text);
    o.click("g5");
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
    const qint64 pkod = o.text("ukod").toLongLong();
    const QVariantMap row = o.row(pkod);
    for (const char *c : {"pnev1", "porszag", "phely", "putca"})
        QCOMPARE(row.value(c).toString(), text);
    QCOMPARE(o.gridColumn("pnev1"), QStringList{text});
    // The texts pass through the update and the delete too, which use statements other than the
    // insert's.
    o.click("g4");
    o.type("nev2", text);
    o.click("g5");
    QCOMPARE(o.row(pkod).value("pnev2").toString(), text);
    o.boxes.answers << ui::Answer::Yes;
    o.click("g6");
    o.choose(0);
    // Also shows that the table still exists: the count would fail on a dropped one.
    QCOMPARE(o.partnerCount(), 0);
}

void TestPartnerek::boxesTakeTheirColumnsCharacters()
{
    Office o;
    o.open();
    o.click("g3");
    // Longer than any of the columns tried below, so each box has to cut it.
    const QString pasted(1000, QLatin1Char('a'));
    QApplication::clipboard()->setText(pasted);
    o.focus(o.orszag());
    // Pasting is the harder case, as the text arrives in one piece: the box keeps the beginning
    // and does not refuse the whole.
    QTest::keyClick(o.orszag(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(o.orszag()->currentText().size(), 50);
    // Each box has the limit of its own column, so different lengths are tried.
    const QList<QPair<const char *, int>> sizes{{"nev1", 50}, {"irsz", 10}, {"tel1", 30}, {"email", 100}};
    for (const auto &[name, size] : sizes) {
        o.focus(o.box(name));
        QTest::keyClick(o.box(name), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(o.text(name).size(), size);
    }
    o.click("g5");
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
    // The table has the same 100 characters as the box, so nothing more is cut while saving.
    QCOMPARE(o.row(o.text("ukod").toLongLong()).value("pemail").toString(), pasted.left(100));
}

void TestPartnerek::gridIsReadOnly()
{
    Office o;
    const qint64 pkod = o.addPartner("Kiss Anna");
    o.addPartner("Nagy Béla");
    o.open();
    // Attached to the model while it is in use, so that it also checks the resets caused by the
    // save and the delete further down.
    QAbstractItemModelTester tester(o.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QModelIndex cell = o.model()->index(0, o.model()->fieldIndex("pnev1"));
    QVERIFY(!(o.model()->flags(cell) & Qt::ItemIsEditable));
    o.focus(o.grid());
    o.grid()->setCurrentIndex(cell);
    // F2 and plain typing are the usual ways to open a cell's editor, and moving down would commit
    // what was typed. None of it may reach the table.
    QTest::keyClick(o.grid(), Qt::Key_F2);
    Office::keys(o.grid(), "Senki");
    QTest::keyClick(o.grid(), Qt::Key_Down);
    QCOMPARE(o.row(pkod).value("pnev1").toString(), QStringLiteral("Kiss Anna"));
    // The tester follows the model through a save and a delete.
    o.choose(1);
    // Modify followed at once by a save changes no text but makes the grid read again, which is
    // what the tester is to follow.
    o.click("g4");
    o.click("g5");
    o.boxes.answers << ui::Answer::Yes;
    o.click("g6");
    QCOMPARE(o.gridColumn("pnev1"), QStringList{"Kiss Anna"});
}

void TestPartnerek::contactButtonsPassTheBoxes_data()
{
    QTest::addColumn<QString>("button");
    // Names the column that gets the row's text; the other two contact columns keep their own
    // values.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("T dials tel1") << "Tg1" << "ptel1" << "06 1 234";
    QTest::newRow("T dials tel2") << "Tg2" << "ptel2" << "555";
    // The button does not refuse an empty number.
    QTest::newRow("T with an empty box") << "Tg2" << "ptel2" << "";
    QTest::newRow("e mails the address") << "em1" << "pemail" << "kiss@example.hu";
}

void TestPartnerek::contactButtonsPassTheBoxes()
{
    QFETCH(QString, button);
    QFETCH(QString, column);
    QFETCH(QString, text);
    Office o;
    // Three different values, so a button that read the wrong box would be found out.
    QVariantMap columns{{"ptel1", "11"}, {"ptel2", "22"}, {"pemail", "x@y.hu"}};
    columns.insert(column, text);
    o.addPartner("Kiss Anna", columns);
    o.open();
    o.choose(0);
    // Has to be in place before the click, to catch what the button sends out.
    test::Contacts contacts(o);
    o.click(button.toLatin1().constData());
    if (button == "em1") {
        // The address goes out as a single argument closed by a zero byte, which is part of the
        // comparison.
        QCOMPARE(contacts.mailArguments(), QByteArray("mailto:") + text.toUtf8() + '\0');
    } else {
        // The number is passed on as typed, spaces included, between the dial command and a
        // carriage return: "06 1 234" gives "ATDT,06 1 234" and the return, an empty box just
        // "ATDT," and the return.
        QCOMPARE(contacts.dialled(), QByteArray("ATDT,") + text.toUtf8() + '\r');
        QCOMPARE(contacts.boxTexts(), QStringList{o.message("telefon")});
    }
}

// Creates the QApplication that the widgets and the clipboard need, then runs the slots.
QTEST_MAIN(TestPartnerek)
#include "tst_partnerek.moc"

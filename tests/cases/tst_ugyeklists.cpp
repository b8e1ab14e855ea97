/*
 * Drives the case window's drop-down lists (clients, lawyers, case types, countries), the "+"
 * buttons beside them and the boxes for postal codes and places, against a working frame and
 * database. Each test builds its own Office, so it starts from the same four clients and sees
 * nothing another test has changed. A test works as a user would, with keys and button presses,
 * then compares box texts, hidden codes, table rows, the log and the recorded message boxes.
 * Answers to questions are queued in boxes.answers before the step that asks them. Events are
 * settled before a result that depends on focus or a window change is read.
 */
#include "CaseOffice.h"
#include "ClientNames.h"
#include "RegistersWindows.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QDialog>
#include <QMdiArea>
#include <QSignalSpy>

using test::CaseOffice;
using test::ClientOffice;

namespace {

// The clients are added by the member initialisers, so they exist before a test opens a case. They
// go in out of name order: Kiss Anna is added first but belongs in row 1, after Ács Béla, so a
// list sorted by key would be noticed. Tests rely on exactly these four, by count and by row
// number.
struct Office : CaseOffice {
    qint64 kiss = addClient("Kiss Anna");
    qint64 acs = addClient("Ács Béla");
    qint64 nagy = addClient("Nagy Béla");
    qint64 zoltan = addClient("Zoltán Kft.");

    // Gives the texts in row order, so comparing the result checks the sorting and any repeated
    // entry along with the contents.
    QStringList items(const char *name)
    {
        QStringList out;
        for (int i = 0; i < combo(name)->count(); ++i)
            out << combo(name)->itemText(i);
        return out;
    }
    // Leaves for the main menu and returns, which makes the case window refill its lists. Rows
    // that a test has changed directly in the tables show up in the boxes after this.
    void comeBack()
    {
        frame.showMainMenu();
        frame.showWindow(cw());
        settle();
    }
    // False when no subwindow is active, and also when the right one is active but hidden.
    bool activeIs(QWidget *w)
    {
        QMdiSubWindow *sub = frame.area()->activeSubWindow();
        return sub && sub->widget() == w && sub->isVisible();
    }
    // Null while no client window exists; tests use that to prove that none was opened.
    cases::Ugyfelek *client() { return frame.window<cases::Ugyfelek>(QStringLiteral("Ugyfelek"), false); }
    // Leaves a box with Tab. A drop-down that typing opened is closed first: on the
    // offscreen platform its closing does not give the window its activation back.
    void leave()
    {
        if (auto *popup = QApplication::activePopupWidget()) {
            popup->close();
            QTest::qWait(20);
        }
        // A failed QVERIFY would return from this helper only and let the test run on with its
        // keys going astray, so the whole run is stopped instead.
        if (!test::makeActive(frame))
            qFatal("the frame did not become active again");
        // Pending events are handled before Tab, so that the focus moves from the box the test
        // means. The second settle lets whatever leaving the box has started finish before the
        // caller looks at the result.
        settle();
        tab();
        settle();
    }
    // Types into the client box as a user does, and leaves it with Tab.
    void typeClient(const QString &t)
    {
        type(combo("ugyfelnev"), t);
        leave();
    }
};

} // namespace

// clientChoice and listPlusButtons run once for each row of their _data slots, each time with a
// new Office.
class TestUgyekLists : public QObject {
    Q_OBJECT
private slots:
    void listsInNameOrderKeepingTheirTexts();
    void emptyAndMissingTables();
    void clientListModel();
    void clientChoice_data();
    void clientChoice();
    void unknownClientMadeOnTheSpot();
    void newClientWindowClosedWithoutSaving();
    void choosingFromTheListByKeyboard();
    void clientPlus();
    void listPlusButtons_data();
    void listPlusButtons();
    void listEditorHandsTheValueBack();
    void addressBlocks();
    void addressErrorsOfTheOpponent();
};

void TestUgyekLists::listsInNameOrderKeepingTheirTexts()
{
    Office o;
    o.openNewCase();
    // One text that no case type has and one that is a country in the list: both must come through
    // the refills as plain text, with no entry chosen.
    o.setBoxText(o.combo("ugytipus"), "Nincs ilyen");
    o.setBoxText(o.combo("ellugyvorsz"), "Ausztria");
    // Several rounds, because a refill that added to the old entries without clearing them would
    // show each name more than once.
    for (int i = 0; i < 3; ++i)
        o.comeBack();
    // Written straight to the table, so the window can learn of it only by reading the countries
    // again.
    o.db().execute(db::Query("INSERT INTO orszagok (orszagnev) VALUES ('Csehország')"));
    o.comeBack();
    // Ács comes before Kiss, so Á sorts with A; by bare character codes it would land after
    // Zoltán.
    QCOMPARE(o.items("ugyfelnev"), (QStringList{"Ács Béla", "Kiss Anna", "Nagy Béla", "Zoltán Kft."}));
    QCOMPARE(o.items("ugyved"), (QStringList{"Dr. Kovács Éva", "Dr. Szabó Ákos"}));
    QCOMPARE(o.items("ugytipus"), (QStringList{"Büntető", "Munkaügyi", "Polgári"}));
    QCOMPARE(o.items("ellorszag"), (QStringList{"Ausztria", "Csehország", "Magyarország"}));
    QCOMPARE(o.items("ellugyvorsz"), o.items("ellorszag"));
    // Each client entry carries its key as item data. Row 1 is Kiss Anna, so the key there must be
    // the one addClient returned for her.
    QCOMPARE(o.combo("ugyfelnev")->itemData(1).toLongLong(), o.kiss);
    // Each box keeps its text, also one no entry holds, and no entry is chosen.
    QCOMPARE(o.text("ugytipus"), QStringLiteral("Nincs ilyen"));
    QCOMPARE(o.text("ellugyvorsz"), QStringLiteral("Ausztria"));
    QCOMPARE(o.text("ugyved"), QStringLiteral("Dr. Kovács Éva"));
    for (const char *b : {"ugyfelnev", "ugyved", "ugytipus", "ellorszag", "ellugyvorsz"})
        QVERIFY2(o.combo(b)->currentIndex() == -1, b);
}

void TestUgyekLists::emptyAndMissingTables()
{
    Office o;
    o.db().execute(db::Query("DELETE FROM ugyvedek"));
    o.openNewCase();
    QCOMPARE(o.items("ugyved"), QStringList());
    // An empty table is no failure: the lists filled after the lawyers still get their entries and
    // nothing is logged.
    QCOMPARE(o.items("ugytipus").size(), 3);
    QCOMPARE(o.items("ellorszag").size(), 2);
    QVERIFY(o.log().isEmpty());

    // A table that cannot be read ends the refill there: what follows stays empty.
    o.setBoxText(o.combo("ellorszag"), "Ausztria");
    // The clients are read before the case types and the countries after them, so dropping this
    // table leaves the first list full and the other two empty.
    o.db().execute(db::Query("DROP TABLE tipusok"));
    o.comeBack();
    QVERIFY2(o.log().contains("Modul: UGYEK ** Helye: listatolt"), qPrintable(o.log()));
    QVERIFY(o.boxes.shown.isEmpty());
    QCOMPARE(o.items("ugyfelnev").size(), 4);
    QCOMPARE(o.items("ugytipus"), QStringList());
    // The countries table is still there and this list had entries before. Its being empty shows
    // that old entries are not left standing when the refill stops early.
    QCOMPARE(o.items("ellorszag"), QStringList());
    QCOMPARE(o.text("ellorszag"), QStringLiteral("Ausztria"));
}

// The client list is read again only when the database has changed since.
void TestUgyekLists::clientListModel()
{
    Office o;
    cases::ClientNames names;
    // Watches the model through all the fills below and fails the test if its signals and its rows
    // disagree.
    QAbstractItemModelTester tester(&names, QAbstractItemModelTester::FailureReportingMode::QtTest);
    names.fill(o.db());
    QCOMPARE(names.rowCount(), 4);
    QCOMPARE(names.name(0), QStringLiteral("Ács Béla"));
    QCOMPARE(names.key(0), o.acs);
    // The result is a row number: with Ács, Kiss, Nagy and Zoltán in rows 0 to 3, "ki" gives 1. No
    // match gives -1, and an empty prefix fits the first row.
    QCOMPARE(names.findPrefix("ki"), 1);
    QCOMPARE(names.findPrefix("KISS ANNA"), 1);
    QCOMPARE(names.findPrefix("ac"), -1); // accents are kept
    QCOMPARE(names.findPrefix(""), 0);
    // Made after the first fill, so it counts from zero. A fill that finds the database unchanged
    // must not reset the model.
    QSignalSpy resets(&names, &QAbstractItemModel::modelReset);
    names.fill(o.db());
    QCOMPARE(resets.count(), 0);
    // A change by this connection, then by another one.
    o.db().execute(db::Query("UPDATE ugyfelek SET unev1 = 'Kis Anna' WHERE ukod = ?", {o.kiss}));
    // Kis Anna still sorts between Ács and Nagy, so the new name is expected in the same row 1.
    names.fill(o.db());
    QCOMPARE(resets.count(), 1);
    QCOMPARE(names.name(1), QStringLiteral("Kis Anna"));
    // A check that noticed only this connection's own writes would miss this insert. Bakos sorts
    // after Ács, so it takes row 1 and pushes Kis Anna down to row 2.
    o.openDirect()->execute(db::Query("INSERT INTO ugyfelek (unev1) VALUES ('Bakos Éva')"));
    names.fill(o.db());
    QCOMPARE(resets.count(), 2);
    QCOMPARE(names.name(1), QStringLiteral("Bakos Éva"));
    // A table that cannot be read leaves an empty list.
    o.db().execute(db::Query("ALTER TABLE ugyfelek RENAME TO regi"));
    // The error reaches the caller, and the names read earlier are gone as well, so a failed fill
    // cannot be mistaken for a current list.
    QVERIFY_THROWS_EXCEPTION(db::DbError, names.fill(o.db()));
    QCOMPARE(names.rowCount(), 0);
}

// The rows are built before any Office exists, so they cannot hold real client keys. They hold
// short words, which clientChoice translates through its codes map.
void TestUgyekLists::clientChoice_data()
{
    QTest::addColumn<bool>("shownCase");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("client"); // the code the box leaves behind
    QTest::newRow("a shown case, the box passed through") << true << ""
                                                          << "Kiss Anna"
                                                          << "kiss";
    QTest::newRow("a prefix chooses the first client it fits") << false << "na"
                                                               << "Nagy Béla"
                                                               << "nagy";
    QTest::newRow("letter case ignored, accents kept") << false << "ÁC"
                                                       << "Ács Béla"
                                                       << "acs";
    QTest::newRow("a shown case, another client typed") << true << "Z"
                                                        << "Zoltán Kft."
                                                        << "zoltan";
    QTest::newRow("an empty box changes nothing") << false << ""
                                                  << ""
                                                  << "none";
}

void TestUgyekLists::clientChoice()
{
    QFETCH(bool, shownCase);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, client);
    Office o;
    // "none" stands for 0, the code of a case without a client.
    const QMap<QString, qint64> codes{
        {"kiss", o.kiss}, {"nagy", o.nagy}, {"acs", o.acs}, {"zoltan", o.zoltan}, {"none", 0}};
    if (shownCase) {
        o.addCase("1/2024", o.kiss, {{"ugytipus", "Polgári"}, {"ugyved", "Dr. Szabó Ákos"}});
        o.openCase("1/2024");
        // g4 opens the shown case for changes; g5 further down writes them to its row.
        o.press("g4");
    } else {
        o.openNewCase();
        // An empty case number would pull the focus back, so the number is filled in before the
        // client box is used.
        o.retype("ugyszam", "2/2024");
    }
    o.focus(o.combo("ugyfelnev"));
    if (!typed.isEmpty()) {
        // Without the selection the typed letters would join the stored name: "Z" would make "Kiss
        // AnnaZ" and fit no client.
        o.combo("ugyfelnev")->lineEdit()->selectAll();
        ClientOffice::keys(o.combo("ugyfelnev"), typed);
    }
    // The name is already completed while typing, "na" to "Nagy Béla"; the code in ugyfelkod is
    // compared only after the box has been left.
    QCOMPARE(o.text("ugyfelnev"), shown);
    o.leave();
    QCOMPARE(QApplication::focusWidget(), o.combo("ugytipus"));
    QCOMPARE(o.text("ugyfelkod"), QString::number(codes.value(client)));
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
    if (!shownCase)
        return;
    o.press("g5");
    QCOMPARE(o.caseRow("1/2024").value("ugyfelkod").toLongLong(), codes.value(client));
}

// A name no client has: asked, and on Yes the client window makes it and hands it back.
void TestUgyekLists::unknownClientMadeOnTheSpot()
{
    Office o;
    o.openNewCase();
    o.retype("ugyszam", "3/2024");
    // On No the typed name stays in the box, the code stays 0 and no client window opens.
    o.boxes.answers << ui::Answer::No;
    o.typeClient("Xavér Új");
    QCOMPARE(o.boxes.texts(), QStringList{o.message("nincsujat")});
    QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::Confirmation);
    QCOMPARE(o.text("ugyfelnev"), QStringLiteral("Xavér Új"));
    QCOMPARE(o.text("ugyfelkod"), QStringLiteral("0"));
    QVERIFY(!o.client());

    // Cleared so that the comparison below sees only the second question.
    o.boxes.shown.clear();
    o.boxes.answers << ui::Answer::Yes;
    o.focus(o.combo("ugyfelnev"));
    // The letter goes onto the end of the name that was kept, so the client window must open with
    // "Xavér Újx". The case window's own box is emptied meanwhile.
    ClientOffice::keys(o.combo("ugyfelnev"), "x");
    o.leave();
    QCOMPARE(o.boxes.texts(), QStringList{o.message("nincsujat")});
    QCOMPARE(o.text("ugyfelnev"), QString());
    cases::Ugyfelek *client = o.client();
    QVERIFY(client && o.activeIs(client));
    QCOMPARE(client->hivo(), QStringLiteral("3"));
    QCOMPARE(ui::controlText(ui::control(client, "nev1")), QStringLiteral("Xavér Újx"));

    ClientOffice::keys(client->findChild<QLineEdit *>("tel1"), "06 1 234");
    QTest::mouseClick(client->findChild<QPushButton *>("g5"), Qt::LeftButton);
    o.settle();
    QVERIFY(o.activeIs(o.cw()));
    // The newest client is taken to be the one with the highest key.
    const qint64 made = o.count("SELECT max(ukod) FROM ugyfelek");
    QCOMPARE(o.text("ugyfelkod"), QString::number(made));
    QCOMPARE(o.text("ugyfelnev"), QStringLiteral("Xavér Újx"));
    // After the hand-back the focus stands where a plain Tab from the client box would have put
    // it.
    QCOMPARE(QApplication::focusWidget(), o.combo("ugytipus"));
    QVERIFY(o.items("ugyfelnev").contains("Xavér Újx"));

    // Through the box again: nothing is asked, the new client stays.
    o.boxes.shown.clear();
    o.focus(o.combo("ugyfelnev"));
    ClientOffice::tab();
    o.settle();
    QVERIFY(o.boxes.shown.isEmpty());
    QCOMPARE(o.text("ugyfelkod"), QString::number(made));
    o.setBoxText(o.combo("ugytipus"), "Polgári");
    o.press("g5");
    QCOMPARE(o.caseRow("3/2024").value("ugyfelkod").toLongLong(), made);
}

void TestUgyekLists::newClientWindowClosedWithoutSaving()
{
    Office o;
    o.addCase("1/2024", o.kiss);
    o.openCase("1/2024");
    o.press("g4");
    // The first Yes answers the question about the unknown name, the second the one g7 asks when
    // the client window is closed.
    o.boxes.answers << ui::Answer::Yes << ui::Answer::Yes;
    o.focus(o.combo("ugyfelnev"));
    o.combo("ugyfelnev")->lineEdit()->selectAll();
    ClientOffice::keys(o.combo("ugyfelnev"), "Senki");
    o.leave();
    QVERIFY(o.client());
    QTest::mouseClick(o.client()->findChild<QPushButton *>("g7"), Qt::LeftButton);
    // Carries out the pending deletion of the closed window now, before the test checks which
    // window is active.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(o.activeIs(o.cw()));
    QCOMPARE(o.text("ugyfelnev"), QString());
    // Giving up leaves the name box empty, but the case keeps the code of its former client, and
    // no client has been added.
    QCOMPARE(o.text("ugyfelkod"), QString::number(o.kiss));
    QCOMPARE(o.count("SELECT count(*) FROM ugyfelek"), 4);
}

// A move through the list by the keyboard counts as a click on the entry.
void TestUgyekLists::choosingFromTheListByKeyboard()
{
    Office o;
    o.openNewCase();
    o.retype("ugyszam", "4/2024");
    o.focus(o.combo("ugyfelnev"));
    // Nothing is chosen at first, so the first Down goes to row 0, Ács Béla, and the second to row
    // 1, Kiss Anna.
    QTest::keyClick(o.combo("ugyfelnev"), Qt::Key_Down);
    QTest::keyClick(o.combo("ugyfelnev"), Qt::Key_Down);
    QCOMPARE(o.text("ugyfelnev"), QStringLiteral("Kiss Anna"));
    ClientOffice::tab();
    o.settle();
    QCOMPARE(o.text("ugyfelkod"), QString::number(o.kiss));

    // A locked box keeps its client.
    o.setBoxText(o.combo("ugytipus"), "Polgári");
    // Saving locks the box. Either key below would otherwise move on to Nagy Béla: Down as the
    // next row, "N" as a prefix.
    o.press("g5");
    o.focus(o.combo("ugyfelnev"));
    QTest::keyClick(o.combo("ugyfelnev"), Qt::Key_Down);
    ClientOffice::keys(o.combo("ugyfelnev"), "N");
    QCOMPARE(o.text("ugyfelnev"), QStringLiteral("Kiss Anna"));
}

void TestUgyekLists::clientPlus()
{
    Office o;
    o.openNewCase();
    // An empty case number takes the focus back, and the client window still opens.
    o.press("g10");
    o.settle();
    cases::Ugyfelek *client = o.client();
    QVERIFY(client && o.activeIs(client));
    QCOMPARE(client->hivo(), QStringLiteral("3"));
    // The client box was empty, so the window opens without a name, unlike when an unknown name
    // was typed.
    QCOMPARE(ui::controlText(ui::control(client, "nev1")), QString());
    o.boxes.answers << ui::Answer::Yes;
    QTest::mouseClick(client->findChild<QPushButton *>("g7"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(o.activeIs(o.cw()));
    QCOMPARE(QApplication::focusWidget(), o.c("ugyszam"));

    // With a client chosen from the list, "+" does nothing.
    o.retype("ugyszam", "5/2024");
    // "Kis" is completed to Kiss Anna, so a client is chosen by the time "+" is pressed.
    o.type(o.combo("ugyfelnev"), "Kis");
    o.press("g10");
    o.settle();
    QVERIFY(!o.client());
}

void TestUgyekLists::listPlusButtons_data()
{
    // One row is one button press. The text is what the box holds beforehand: the editor opens
    // only for a box that is truly empty, so even a single space keeps it shut.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("mode"); // empty: the editor is not opened
    QTest::newRow("case type") << "g11"
                               << "ugytipus"
                               << ""
                               << "21";
    QTest::newRow("case type, a space is not empty") << "g11"
                                                     << "ugytipus"
                                                     << " "
                                                     << "";
    QTest::newRow("opponent's country") << "g13"
                                        << "ellorszag"
                                        << ""
                                        << "11";
    QTest::newRow("opposing lawyer's country") << "g14"
                                               << "ellugyvorsz"
                                               << ""
                                               << "12";
    QTest::newRow("opposing lawyer's country, filled") << "g14"
                                                       << "ellugyvorsz"
                                                       << "Ausztria"
                                                       << "";
}

// The lookup-list editor is stood in for: it adds a value and hands it back as the real
// one does, through the window's boxes and listatolt.
void TestUgyekLists::listPlusButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, mode);
    Office o;
    QStringList opened;
    // For each mode, the box that takes the new value and the table, with its column, that the
    // value is added to.
    const QMap<QString, QPair<QString, QString>> handBack{{"21", {"ugytipus", "tipusok (tipus)"}},
                                                          {"11", {"ellorszag", "orszagok (orszagnev)"}},
                                                          {"12", {"ellugyvorsz", "orszagok (orszagnev)"}}};
    // The lambda holds references to locals of this test, so it may run only while the test does.
    // Recording every mode shows both that the right one was passed and that the opener ran just
    // once.
    o.frame.registerOpener("Egyebadat", [&](core::Program &, core::Frame &f, const QString &m) {
        opened << m;
        QWidget *caseWindow = f.window("Ugyek", false);
        const auto [into, table] = handBack.value(m);
        // A table name cannot be a bound parameter, so it is put into the statement as text.
        o.db().execute(db::Query(QStringLiteral("INSERT INTO %1 VALUES ('Hozzáadott')").arg(table)));
        // The text is set before the window is shown and listatolt runs, so the refill has to keep
        // it, as it keeps any typed text.
        qobject_cast<QComboBox *>(ui::control(caseWindow, into))->setEditText("Hozzáadott");
        f.showWindow(caseWindow);
        QMetaObject::invokeMethod(caseWindow, "listatolt");
    });
    o.openNewCase();
    QVERIFY(o.c<QPushButton>("g12")->isHidden());
    // Keeps the characters alive for the whole test; a pointer into a temporary would be dead
    // after its own statement.
    const QByteArray name = box.toLatin1();
    o.setBoxText(o.combo(name.constData()), text);
    // g11 and g13 are used from the first page and g14 from the second, so the button's page is
    // brought up before the press.
    o.tabs()->setCurrentIndex(button == "g11" ? 0 : button == "g13" ? 0 : 1);
    o.press(button.toLatin1().constData());
    o.settle();
    QCOMPARE(opened, mode.isEmpty() ? QStringList() : QStringList{mode});
    if (mode.isEmpty()) {
        QCOMPARE(o.text(name.constData()), text);
        return;
    }
    QCOMPARE(o.text(name.constData()), QStringLiteral("Hozzáadott"));
    QVERIFY(o.items(name.constData()).contains("Hozzáadott"));
    // The value is now in the list, yet it stands in the box as text only, with no entry chosen.
    QCOMPARE(o.combo(name.constData())->currentIndex(), -1);
    // Only the box of the mode takes the value.
    for (const char *other : {"ugytipus", "ellorszag", "ellugyvorsz"})
        if (QLatin1String(other) != box)
            QCOMPARE(o.text(other), QString());
}

// The real lookup-list editor, opened from "+" beside the opposing lawyer's country.
void TestUgyekLists::listEditorHandsTheValueBack()
{
    Office o;
    // Makes the real editor available to this frame, where listPlusButtons registers its own
    // opener.
    registers::registerWindows(o.frame);
    o.openNewCase();
    // A different country in the opponent's box, to show that the value goes to the lawyer's box
    // alone.
    o.setBoxText(o.combo("ellorszag"), "Ausztria");
    o.tabs()->setCurrentIndex(1);
    o.press("g14");
    o.settle();
    auto *editor = o.frame.findChild<QDialog *>("Egyebadat");
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(ui::controlText(ui::control(editor, "hivo")), QStringLiteral("12"));
    auto *value = editor->findChild<QLineEdit *>("ujadat");
    value->setFocus();
    ClientOffice::keys(value, "Szlovénia");
    QTest::mouseClick(editor->findChild<QPushButton *>("g1"), Qt::LeftButton);
    QTest::mouseClick(editor->findChild<QPushButton *>("g3"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    o.settle();
    QVERIFY(o.activeIs(o.cw()));
    QCOMPARE(o.text("ellugyvorsz"), QStringLiteral("Szlovénia"));
    QCOMPARE(o.text("ellorszag"), QStringLiteral("Ausztria"));
    // Both country boxes list the same table, so the new country turns up here too while the box's
    // own text stays.
    QVERIFY(o.items("ellorszag").contains("Szlovénia"));
    QCOMPARE(o.combo("ellugyvorsz")->currentIndex(), -1);
}

// The opponent and the opposing lawyer fill places from postal codes and back, sharing
// one change flag that the activation clears.
void TestUgyekLists::addressBlocks()
{
    Office o;
    o.addPostalCode("Ausztria", "5020", "Salzburg");
    o.addPostalCode("Magyarország", "6720", "Szeged");
    // The stored place differs on purpose from Szeged, the place added for 6720: if merely passing
    // through the box looked the code up, the text would be overwritten.
    o.addCase("1/2024", o.kiss, {{"ellorszag", "Magyarország"}, {"ellirsz", "6720"}, {"ellhely", "Kézzel írt"}});
    o.openCase("1/2024");
    o.press("g4");
    // Filled and activated: the stored postal code is no change.
    o.focus(o.c("ellirsz"));
    ClientOffice::tab();
    QCOMPARE(o.text("ellhely"), QStringLiteral("Kézzel írt"));

    // A code that was really changed does replace the handwritten place.
    o.retype("ellirsz", "1052");
    ClientOffice::tab();
    QCOMPARE(o.text("ellhely"), QStringLiteral("Budapest"));

    o.tabs()->setCurrentIndex(1);
    // The country boxes complete a prefix too; the lookup of 5020 below depends on Ausztria
    // standing here.
    o.type(o.combo("ellugyvorsz"), "Au");
    QCOMPARE(o.text("ellugyvorsz"), QStringLiteral("Ausztria"));
    o.retype("ellugyvirsz", "5020");
    ClientOffice::tab();
    QCOMPARE(o.text("ellugyvhely"), QStringLiteral("Salzburg"));
    // The place to the postal code.
    o.setBoxText(o.combo("ellugyvorsz"), "Magyarország");
    // The country is switched first, since Szeged was added under Magyarország, and the old code
    // is cleared so that 6720 can only come from the place.
    o.retype("ellugyvirsz", "");
    o.retype("ellugyvhely", "Szeged");
    ClientOffice::tab();
    QCOMPARE(o.text("ellugyvirsz"), QStringLiteral("6720"));
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
}

void TestUgyekLists::addressErrorsOfTheOpponent()
{
    Office o;
    o.openNewCase();
    // Dropped once the case is open, so the failure comes from the lookup on leaving the postal
    // code box.
    o.db().execute(db::Query("DROP TABLE irsz"));
    o.setBoxText(o.combo("ellorszag"), "Ausztria");
    o.retype("ellirsz", "5020");
    ClientOffice::tab();
    QVERIFY2(o.log().contains("Modul: UGYEK ** Helye: ellirsz_lostfocus"), qPrintable(o.log()));
    // The failure is logged under the name of the step, but the user is not stopped by a message.
    QVERIFY(o.boxes.shown.isEmpty());
    // The lawyer's group skips its failures without a word.
    const QString before = o.log();
    o.tabs()->setCurrentIndex(1);
    o.setBoxText(o.combo("ellugyvorsz"), "Ausztria");
    o.retype("ellugyvirsz", "5020");
    ClientOffice::tab();
    // The same failing lookup in the lawyer's group must leave the log exactly as the opponent's
    // left it.
    QCOMPARE(o.log(), before);
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after it
// for the build to link.
QTEST_MAIN(TestUgyekLists)
#include "tst_ugyeklists.moc"

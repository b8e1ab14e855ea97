/*
 * Drives the editor of the country, case type and lawyer lists with mouse and keys, then checks
 * its list, its buttons, the message boxes and the stored rows. Office supplies the program, the
 * database and the frame, and Editor does the clicking and typing in one open window. Answers to
 * message boxes are queued in boxes.answers before the click that raises the question, and the
 * boxes shown are read afterwards. The editor is tested as the main menu opens it and as it stands
 * beside a case window, where closing it hands a value back.
 */
#include "Alap.h"
#include "BoxText.h"
#include "Captions.h"
#include "Egyebadat.h"
#include "Frame.h"
#include "RegistersWindows.h"
#include "StartedOffice.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Twenty rights, one character each, "1" for granted. Rights are numbered from 1, so a test
// refuses right 3 by writing "0" at index 2.
const QString kAll = QString(20, QLatin1Char('1'));

// Stands in for the case window: the four boxes the editor hands a value back into, and
// the refill it asks for.
class CaseWindow : public ui::Form {
    Q_OBJECT
public:
    CaseWindow() : ui::Form(QStringLiteral("Ugyek"))
    {
        auto *l = new QVBoxLayout(this);
        for (const char *name : {"ugytipus", "ugyved", "ellorszag", "ellugyvorsz"}) {
            auto *c = new QComboBox(this);
            // text() and the tests find the boxes by these object names.
            c->setObjectName(QString::fromLatin1(name));
            // Editable, so a box can show a text that is not among its items; these boxes have no
            // items at all.
            c->setEditable(true);
            l->addWidget(c);
        }
        resize(300, 160);
    }
    // The result of findChild is used unchecked, so the name must be one of the four given in the
    // constructor.
    QString text(const QString &box) const { return findChild<QComboBox *>(box)->currentText(); }
    // Invokable, so it can be called by name without knowing this class. The count lets a test
    // prove that one visit to the editor causes exactly one refill.
    Q_INVOKABLE void listatolt() { ++refills; }
    int refills = 0;
};

struct Office : test::TestOffice {
    // The TestOffice base is built before this member, so program() can already be used here.
    core::Frame frame{program()};
    CaseWindow *caseWindow = nullptr;

    Office()
    {
        registers::registerWindows(frame);
        // The case window is built by this function under the name openCaseWindow() asks for.
        frame.registerWindow(QStringLiteral("Ugyek"), [](core::Program &, core::Frame &) -> QWidget * { return new CaseWindow; });
        test::startMainMenu(frame);
        // Set once the menu has started, so each test begins with every right and takes away the
        // one it is about.
        program().state().aktjog = kAll;
    }
    db::Database &db() { return *program().database(); }
    QString message(const char *key) { return core::uzenet(program(), QString::fromLatin1(key)); }
    void add(const QString &table, const QString &column, const QString &value)
    {
        // Table and column names cannot be bound as parameters and are put into the text. The
        // value is bound, so quotes in it do no harm.
        db().execute(db::Query(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), {value}));
    }
    QStringList stored(const QString &table, const QString &column)
    {
        QStringList out;
        // Sorted by the database, so comparing the result with Editor::listed() also checks that
        // the window shows the rows in the database's order. arg() fills both places of %2.
        for (const QVariantList &row : db().select(db::Query(QStringLiteral("SELECT %2 FROM %1 ORDER BY %2").arg(table, column))).rows)
            out << row.value(0).toString();
        return out;
    }
    CaseWindow *openCaseWindow()
    {
        caseWindow = frame.window<CaseWindow>(QStringLiteral("Ugyek"));
        frame.showWindow(caseWindow);
        return caseWindow;
    }
    // The editor the case window's "+" opened.
    registers::Egyebadat *beside() { return frame.findChild<registers::Egyebadat *>(QStringLiteral("Egyebadat")); }
};

// Drives one editor window as a user does.
struct Editor {
    // Only a reference: the window must outlive the Editor that drives it.
    registers::Egyebadat &w;

    template <class T = QWidget> T *c(const char *name) { return test::child<T>(&w, name); }
    QListWidget *list() { return c<QListWidget>("adatlst"); }
    QLineEdit *ujadat() { return c<QLineEdit>("ujadat"); }
    QString ujadatom() { return c<QLineEdit>("ujadatom")->text(); }
    QStringList listed()
    {
        QStringList out;
        for (int i = 0; i < list()->count(); ++i)
            out << list()->item(i)->text();
        return out;
    }
    void click(const char *button) { QTest::mouseClick(c<QPushButton>(button), Qt::LeftButton); }
    void choose(const QString &value)
    {
        const QList<QListWidgetItem *> found = list()->findItems(value, Qt::MatchExactly);
        // A missing value stops the run at once with its name, since first() on an empty list
        // would be invalid.
        if (found.isEmpty())
            qFatal("%s is not listed", qPrintable(value));
        // Item rectangles are in the viewport's coordinates, so the click goes to the viewport and
        // not to the list itself. A real click runs the window's own handling of a choice.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(found.first()).center());
    }
    // Replaces the entry box's text key by key; an emoji is one key.
    void type(const QString &text)
    {
        ujadat()->setFocus(Qt::MouseFocusReason);
        ujadat()->selectAll();
        // Deletes the selected text before anything is typed, so type() with an empty string
        // leaves the box empty.
        QTest::keyClick(ujadat(), Qt::Key_Backspace);
        test::typeKeys(ujadat(), text);
    }
    // "E" enabled, "d" disabled, for g1 (add), g2 (delete), g4 (modify), g5 (save).
    QString buttons()
    {
        // "Eddd" is the resting state where only adding is possible, "dEEd" follows a choice in
        // the list, and "dddE" means a rename is pending.
        QString out;
        for (const char *b : {"g1", "g2", "g4", "g5"})
            out += c<QPushButton>(b)->isEnabled() ? QLatin1Char('E') : QLatin1Char('d');
        return out;
    }
};

// An editor of the main menu's kind, shown and active.
struct MenuEditor : Editor {
    registers::Egyebadat window;
    // The Editor base is built before the window member, so it may only store the reference here
    // and not use it.
    MenuEditor(Office &o, const QString &mode) : Editor{window}, window(o.program(), o.frame, &o.frame)
    {
        // The mode is set before the window is shown.
        window.setHivo(mode);
        window.show();
        // Key events and focus need an active window, so going on without one would give
        // misleading failures.
        if (!test::makeActive(window))
            qFatal("the editor did not become active");
    }
};

// Each list with one column of the rows that use it.
void modeRows()
{
    // Shared by adds, renames and deletes, which therefore run once for each of the four modes.
    // The last two columns name a table whose rows refer to the list's values, used to check what
    // a rename or a delete does to them.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("usedIn");
    QTest::addColumn<QString>("usedColumn");
    QTest::newRow("countries") << "1" << "orszagok" << "orszagnev" << "ugyfelek" << "uorszag";
    QTest::newRow("case types") << "2" << "tipusok" << "tipus" << "ugyek" << "ugytipus";
    QTest::newRow("lawyers") << "3" << "ugyvedek" << "ugyvednev" << "felhasznalo" << "alapugyv";
    // The same list as mode 1, but checked against another table that uses it, so both references
    // to countries are covered.
    QTest::newRow("countries beside a case") << "12" << "orszagok" << "orszagnev" << "partner" << "porszag";
}

} // namespace

class TestEgyebadat : public QObject {
    Q_OBJECT
private slots:
    void menuOpensTheEditorInItsMode_data();
    void menuOpensTheEditorInItsMode();
    void adds_data() { modeRows(); }
    void adds();
    void renames_data() { modeRows(); }
    void renames();
    void deletes_data() { modeRows(); }
    void deletes();
    void refusedRights_data();
    void refusedRights();
    void anotherWorkstationGotThereFirst();
    void closing_data();
    void closing();
    void handsBackToTheCaseWindow_data();
    void handsBackToTheCaseWindow();
    void secondPlusReaimsTheOpenEditor();
    void closingTheFrameClosesTheEditorBeside();
};

void TestEgyebadat::menuOpensTheEditorInItsMode_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("first");
    QTest::newRow("Országok") << "g5" << 3 << "1" << "Országok" << "Ausztria";
    QTest::newRow("Ügytípusok") << "g6" << 4 << "2" << "Ügytípusok" << "Büntető";
    QTest::newRow("Ügyvédek") << "g7" << 5 << "3" << "Ügyvédek" << "Dr. Ábel";
}

void TestEgyebadat::menuOpensTheEditorInItsMode()
{
    QFETCH(QString, button);
    QFETCH(int, right);
    QFETCH(QString, mode);
    QFETCH(QString, title);
    QFETCH(QString, first);
    Office o;
    // One different value in each list, so an editor opened on the wrong table shows up as a wrong
    // first entry.
    o.add("orszagok", "orszagnev", "Ausztria");
    o.add("tipusok", "tipus", "Büntető");
    o.add("ugyvedek", "ugyvednev", "Dr. Ábel");
    QString shownMode, shownTitle;
    QStringList shownList;
    // The script runs while the dialog is open inside press(). It copies what it sees into locals
    // and the comparisons come afterwards, because a failing QCOMPARE in here would leave only
    // this function and not the test.
    o.dialogs.script = [&](QDialog &d) {
        auto &w = static_cast<registers::Egyebadat &>(d);
        test::makeActive(w);
        Editor e{w};
        shownMode = w.hivo();
        shownTitle = ui::controlText(e.c("sz1"));
        shownList = e.listed();
        e.click("g3");
    };
    // First without the right: the refusal is reported and no dialog is opened. The same button is
    // then pressed with every right given back.
    o.program().state().aktjog[right - 1] = QLatin1Char('0');
    o.frame.mainMenu()->press(button);
    QCOMPARE(o.boxes.texts(), QStringList{o.message("nincsjog")});
    QVERIFY(o.dialogs.shown.isEmpty());

    o.program().state().aktjog = kAll;
    o.frame.mainMenu()->press(button);
    QCOMPARE(o.dialogs.shown, QStringList{"Egyebadat"});
    QCOMPARE(shownMode, mode);
    QCOMPARE(shownTitle, title); // captioned from the mode's own row
    QCOMPARE(shownList, QStringList{first});
    QVERIFY(o.frame.mainMenu()->parentWidget()->isVisible());
}

void TestEgyebadat::adds()
{
    QFETCH(QString, mode);
    QFETCH(QString, table);
    QFETCH(QString, column);
    Office o;
    o.add(table, column, "Béla");
    o.add(table, column, "Ádám");
    MenuEditor e(o, mode);
    QCOMPARE(e.listed(), (QStringList{"Ádám", "Béla"})); // Hungarian order
    QCOMPARE(e.buttons(), QStringLiteral("Eddd"));
    QCOMPARE(ui::columnLimit(e.ujadat()), 50);

    // Nothing typed: nothing happens.
    e.click("g1");
    QVERIFY(o.boxes.shown.isEmpty());

    // The same value in other letters is refused by the database's key.
    e.type("ÁDÁM");
    e.click("g1");
    QCOMPARE(o.boxes.texts(), QStringList{o.message("vanmar")});
    QCOMPARE(e.ujadat()->text(), QString());
    QCOMPARE(o.stored(table, column), (QStringList{"Ádám", "Béla"}));
    // ... while one without the accents is another value.
    e.type("Adam");
    e.click("g1");
    // Still the one box from the refusal above, so "Adam" was added without a message.
    QCOMPARE(o.boxes.shown.size(), 1);

    // Quotes and a semicolon would break a statement put together from text, and the emoji takes
    // two UTF-16 units, so the value must pass through typing, storing and listing whole.
    const QString hostile = QStringLiteral("O'Brien; \"Kft\" 🙂");
    e.type(hostile);
    e.click("g1");
    QCOMPARE(o.boxes.shown.size(), 1);
    QCOMPARE(e.listed(), (QStringList{"Adam", "Ádám", "Béla", hostile}));
    QCOMPARE(o.stored(table, column), e.listed());
    QCOMPARE(e.ujadatom(), hostile); // the last value added in this visit
    QCOMPARE(e.buttons(), QStringLiteral("Eddd"));
}

void TestEgyebadat::renames()
{
    QFETCH(QString, mode);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, usedIn);
    QFETCH(QString, usedColumn);
    Office o;
    o.add(table, column, "Béla");
    o.add(table, column, "Ádám");
    // Stored in other letters than the list's "Béla", so the rename has to find it regardless of
    // case. The "Ádám" row must stay untouched.
    o.add(usedIn, usedColumn, "béla");
    o.add(usedIn, usedColumn, "Ádám");
    // A lawyer's name held in the program's state. Only a rename in the lawyers list may change
    // it, which the last check of this test decides by table.
    o.program().state().aktalapugyv = QStringLiteral("Béla");
    MenuEditor e(o, mode);

    e.choose("Béla");
    QCOMPARE(e.ujadat()->text(), QStringLiteral("Béla"));
    QCOMPARE(e.buttons(), QStringLiteral("dEEd"));
    // Typing over the chosen value before "Módosít" does not change which value is renamed.
    e.type("Cecil");
    // Starting a rename moves the chosen value, not the typed one, into ujadatom, where it stays
    // as the old name until the save.
    e.click("g4");
    QCOMPARE(e.ujadatom(), QStringLiteral("Béla"));
    QCOMPARE(e.buttons(), QStringLiteral("dddE"));

    // To an empty name: nothing changes.
    e.type(QString());
    // Saving an empty name ends the rename without a message and returns the buttons to the
    // resting state.
    e.click("g5");
    QVERIFY(o.boxes.shown.isEmpty());
    QCOMPARE(e.buttons(), QStringLiteral("Eddd"));

    // To a name the list holds, also the same one in other letters: "vanmar", nothing changes.
    for (const QString &taken : {QStringLiteral("ÁDÁM"), QStringLiteral("BÉLA")}) {
        e.choose("Béla");
        e.click("g4");
        e.type(taken);
        e.click("g5");
        // value(0) gives an empty string when no box was shown, so the comparison fails instead of
        // reading past the end.
        QCOMPARE(o.boxes.texts().value(0), o.message("vanmar"));
        // Cleared so that the second pass sees only its own message.
        o.boxes.shown.clear();
        QCOMPARE(o.stored(table, column), (QStringList{"Ádám", "Béla"}));
        QCOMPARE(e.buttons(), QStringLiteral("Eddd"));
    }

    e.choose("Béla");
    e.click("g4");
    e.type("Cecília");
    e.click("g5");
    QVERIFY(o.boxes.shown.isEmpty());
    QCOMPARE(e.listed(), (QStringList{"Ádám", "Cecília"}));
    QCOMPARE(o.stored(table, column), e.listed());
    QCOMPARE(e.ujadatom(), QString());
    QCOMPARE(e.ujadat()->text(), QString());
    QCOMPARE(e.buttons(), QStringLiteral("Eddd"));
    // Carried by the database to the rows that used the old name, in any letter case.
    QCOMPARE(o.stored(usedIn, usedColumn), (QStringList{"Ádám", "Cecília"}));
    // "Cecília" in the lawyers mode; in the other three the state keeps "Béla", although a value
    // of that name was renamed there too.
    QCOMPARE(o.program().state().aktalapugyv, table == "ugyvedek" ? QStringLiteral("Cecília") : QStringLiteral("Béla"));
}

void TestEgyebadat::deletes()
{
    QFETCH(QString, mode);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, usedIn);
    QFETCH(QString, usedColumn);
    Office o;
    for (const char *v : {"Ádám", "Béla", "Cecília"})
        o.add(table, column, v);
    // Written in capitals, so the refusal must recognise "Béla" as used regardless of letter case.
    o.add(usedIn, usedColumn, "BÉLA");
    MenuEditor e(o, mode);

    // In use: the database refuses, and the window stays as it was.
    e.choose("Béla");
    // Yes to the question. The refusal by the database then brings the second box, "nemtorol".
    o.boxes.answers = {ui::Answer::Yes};
    e.click("g2");
    QCOMPARE(o.boxes.texts(), (QStringList{o.message("torol"), o.message("nemtorol")}));
    QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::Confirmation);
    QCOMPARE(o.stored(table, column), (QStringList{"Ádám", "Béla", "Cecília"}));
    QCOMPARE(e.ujadat()->text(), QStringLiteral("Béla"));
    QCOMPARE(e.buttons(), QStringLiteral("dEEd"));
    QCOMPARE(e.list()->currentItem()->text(), QStringLiteral("Béla"));

    // No to the question: nothing.
    o.boxes.shown.clear();
    // No answer is queued for this click, and the question then counts as answered with No.
    e.choose("Ádám");
    e.click("g2");
    QCOMPARE(o.boxes.texts(), QStringList{o.message("torol")});
    QCOMPARE(o.stored(table, column).size(), 3);

    // The value the user chose goes, wherever it stands in the list.
    o.boxes.answers = {ui::Answer::Yes};
    // "Ádám" is still chosen after the No, so the delete is pressed again without a new choice.
    e.click("g2");
    QCOMPARE(e.listed(), (QStringList{"Béla", "Cecília"}));
    QCOMPARE(o.stored(table, column), e.listed());
    QCOMPARE(e.ujadat()->text(), QString());
    QCOMPARE(e.buttons(), QStringLiteral("Eddd"));

    // With the rows that used it gone, "Béla" can now be deleted.
    o.db().execute(db::Query(QStringLiteral("DELETE FROM %1").arg(usedIn)));
    e.choose("Béla");
    o.boxes.answers = {ui::Answer::Yes};
    e.click("g2");
    QCOMPARE(o.stored(table, column), QStringList{"Cecília"});

    // The last value stays; nothing is said, the boxes are emptied all the same.
    o.boxes.shown.clear();
    e.choose("Cecília");
    o.boxes.answers = {ui::Answer::Yes};
    // The question is asked and answered with Yes even for the last value, yet the row stays and
    // no second box explains it.
    e.click("g2");
    QCOMPARE(o.boxes.texts(), QStringList{o.message("torol")});
    QCOMPARE(o.stored(table, column), QStringList{"Cecília"});
    QCOMPARE(e.listed(), QStringList{"Cecília"});
    QCOMPARE(e.ujadat()->text(), QString());
    QCOMPARE(e.buttons(), QStringLiteral("Eddd"));
}

void TestEgyebadat::refusedRights_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("buttonsAfter");
    // buttonsAfter is also the state before the click: a refused action must leave the buttons as
    // they were.
    QTest::newRow("add without 8") << 8 << "g1" << "Eddd";
    QTest::newRow("delete without 9") << 9 << "g2" << "dEEd";
    QTest::newRow("modify without 10") << 10 << "g4" << "dEEd";
}

void TestEgyebadat::refusedRights()
{
    QFETCH(int, right);
    QFETCH(QString, button);
    QFETCH(QString, buttonsAfter);
    Office o;
    o.add("orszagok", "orszagnev", "Ausztria");
    o.add("orszagok", "orszagnev", "Belgium");
    o.program().state().aktjog[right - 1] = QLatin1Char('0');
    MenuEditor e(o, "1");
    // Delete and modify are enabled only once a value is chosen, while add is enabled only when
    // none is.
    if (button != "g1")
        e.choose("Ausztria");
    e.type("Ciprus");
    e.click(qPrintable(button));
    QCOMPARE(o.boxes.texts(), QStringList{o.message("nincsjog")});
    QCOMPARE(e.buttons(), buttonsAfter);
    // Still empty, so neither an add nor the start of a rename went through.
    QCOMPARE(e.ujadatom(), QString());
    QCOMPARE(o.stored("orszagok", "orszagnev"), (QStringList{"Ausztria", "Belgium"}));
}

// Other workstations share the lists: what they did first is reported, never a crash or
// a silent nothing.
void TestEgyebadat::anotherWorkstationGotThereFirst()
{
    Office o;
    o.add("tipusok", "tipus", "Büntető");
    o.add("tipusok", "tipus", "Polgári");
    MenuEditor e(o, "2");
    // A second connection to the same database plays the other workstation. The open editor does
    // not notice its changes until its own next action.
    auto other = o.openDirect();

    other->execute(db::Query("INSERT INTO tipusok (tipus) VALUES ('Munkaügyi')"));
    e.type("munkaügyi");
    // The list still shows two values, but the key refuses the insert because "Munkaügyi" exists
    // by now. The editor then reads the list again, so the other's value appears.
    e.click("g1");
    QCOMPARE(o.boxes.texts(), QStringList{o.message("vanmar")});
    QCOMPARE(e.listed(), (QStringList{"Büntető", "Munkaügyi", "Polgári"}));

    e.choose("Polgári");
    e.click("g4");
    // Deleted between "modify" and "save", so the rename finds no row to change. The message
    // starts with 3021 and the list is read again without the lost value.
    other->execute(db::Query("DELETE FROM tipusok WHERE tipus = 'Polgári'"));
    e.type("Polgári jog");
    e.click("g5");
    QCOMPARE(o.boxes.shown.size(), 2);
    QVERIFY2(o.boxes.texts().last().startsWith(QStringLiteral("3021 ")), qPrintable(o.boxes.texts().last()));
    QCOMPARE(e.listed(), (QStringList{"Büntető", "Munkaügyi"}));
    QCOMPARE(o.stored("tipusok", "tipus"), e.listed());

    e.choose("Büntető");
    // The same for a delete: the row disappears after it was chosen and before the button is
    // pressed.
    other->execute(db::Query("DELETE FROM tipusok WHERE tipus = 'Büntető'"));
    o.boxes.answers = {ui::Answer::Yes};
    e.click("g2");
    QVERIFY2(o.boxes.texts().last().startsWith(QStringLiteral("3021 ")), qPrintable(o.boxes.texts().last()));
    QCOMPARE(e.listed(), QStringList{"Munkaügyi"});

    // Changed in letter case elsewhere since it was shown: this rename is not written over it.
    e.choose("Munkaügyi");
    e.click("g4");
    // No WHERE is needed, as "Munkaügyi" is the only row left at this point.
    other->execute(db::Query("UPDATE tipusok SET tipus = 'MUNKAÜGYI'"));
    e.type("Munkajog");
    e.click("g5");
    // The row still exists but reads differently, so the number is 3197 and not the 3021 given for
    // a row that is gone. The other workstation's spelling stays.
    QVERIFY2(o.boxes.texts().last().startsWith(QStringLiteral("3197 ")), qPrintable(o.boxes.texts().last()));
    QCOMPARE(e.listed(), QStringList{"MUNKAÜGYI"});
    QCOMPARE(e.buttons(), QStringLiteral("Eddd"));
}

void TestEgyebadat::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("renamePending");
    QTest::addColumn<ui::Answer>("answer");
    QTest::addColumn<bool>("closed");
    for (const char *how : {"Bezár", "Escape", "close box"}) {
        // Three ways to close with three cases each. Without a pending rename the window must
        // close unasked, so the No queued here has to remain unused.
        QTest::addRow("%s", how) << how << false << ui::Answer::No << true;
        QTest::addRow("%s, rename pending, No", how) << how << true << ui::Answer::No << false;
        QTest::addRow("%s, rename pending, Yes", how) << how << true << ui::Answer::Yes << true;
    }
}

void TestEgyebadat::closing()
{
    QFETCH(QString, how);
    QFETCH(bool, renamePending);
    QFETCH(ui::Answer, answer);
    QFETCH(bool, closed);
    Office o;
    o.add("ugyvedek", "ugyvednev", "Dr. Ábel");
    MenuEditor e(o, "3");
    // The window offers no close button, so the "close box" rows call close() directly.
    QVERIFY(!(e.w.windowFlags() & Qt::WindowCloseButtonHint));
    if (renamePending) {
        e.choose("Dr. Ábel");
        e.click("g4");
        e.type("Dr. Ábel Péter");
    }
    o.boxes.answers = {answer};
    if (how == "Bezár")
        e.click("g3");
    else if (how == "Escape")
        QTest::keyClick(e.ujadat(), Qt::Key_Escape);
    else
        e.w.close();
    // The question comes only when a rename is pending, and then exactly once for each way of
    // closing.
    QCOMPARE(o.boxes.texts(), renamePending ? QStringList{o.message("ments")} : QStringList{});
    QCOMPARE(e.w.isVisible(), !closed);
    if (!closed) {
        // After No the rename is still open and the typed text is kept.
        QCOMPARE(e.buttons(), QStringLiteral("dddE"));
        QCOMPARE(e.ujadat()->text(), QStringLiteral("Dr. Ábel Péter"));
    }
    // Yes closes the window without saving, so the old name is stored in every case.
    QCOMPARE(o.stored("ugyvedek", "ugyvednev"), QStringList{"Dr. Ábel"});
}

void TestEgyebadat::handsBackToTheCaseWindow_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("visit");
    QTest::addColumn<QString>("handedBack");
    // Each mode hands its value to one box of the case window: 11 and 12 both edit countries but
    // serve different boxes.
    const struct {
        const char *mode, *box;
    } modes[] = {{"11", "ellorszag"}, {"12", "ellugyvorsz"}, {"21", "ugytipus"}, {"31", "ugyved"}};
    for (const auto &m : modes) {
        // "kept" is the text the box holds before the visit, so expecting it means nothing was
        // handed back. After two additions the last one counts.
        QTest::addRow("%s two added", m.mode) << m.mode << m.box << "add two" << "Második";
        QTest::addRow("%s nothing added", m.mode) << m.mode << m.box << "nothing" << "kept";
        QTest::addRow("%s rename left with Yes", m.mode) << m.mode << m.box << "rename pending" << "kept";
        // "Régi" went into ujadatom when the rename began, and choosing another value drops the
        // rename but leaves it there, so closing hands it back. A saved rename empties ujadatom,
        // which is why the next row expects "kept".
        QTest::addRow("%s rename dropped by a click", m.mode) << m.mode << m.box << "rename dropped" << "Régi";
        QTest::addRow("%s rename saved", m.mode) << m.mode << m.box << "rename saved" << "kept";
    }
}

void TestEgyebadat::handsBackToTheCaseWindow()
{
    QFETCH(QString, mode);
    QFETCH(QString, box);
    QFETCH(QString, visit);
    QFETCH(QString, handedBack);
    Office o;
    // The first digit of the mode picks the list: 1 for countries, 2 for case types, 3 for
    // lawyers.
    const QString table = mode.startsWith('1') ? "orszagok" : mode.startsWith('2') ? "tipusok" : "ugyvedek";
    const QString column = mode.startsWith('1') ? "orszagnev" : mode.startsWith('2') ? "tipus" : "ugyvednev";
    o.add(table, column, "Régi");
    // A second value, needed for the click that drops a rename.
    o.add(table, column, "Zárt");
    CaseWindow *cw = o.openCaseWindow();
    cw->findChild<QComboBox *>(box)->setEditText("kept");

    // Not modal here, so open() returns while the editor is still showing, and the test can drive
    // it directly instead of through a dialog script.
    o.frame.open("Egyebadat", mode);
    registers::Egyebadat *w = o.beside();
    QVERIFY(w);
    QVERIFY(!w->isModal());
    QVERIFY(w->isVisible());
    QVERIFY(test::makeActive(*w));
    Editor e{*w};
    QCOMPARE(ui::controlText(e.c("sz1")), QStringLiteral("Egyébadat")); // the hand-back modes' own caption row
    QCOMPARE(e.listed(), (QStringList{"Régi", "Zárt"}));
    if (visit == "add two") {
        e.type("Első");
        e.click("g1");
        e.type("Második");
        e.click("g1");
    } else if (visit == "rename pending") {
        e.choose("Régi");
        e.click("g4");
        // Queued for the question that the closing click further down raises.
        o.boxes.answers = {ui::Answer::Yes};
    } else if (visit == "rename dropped") {
        e.choose("Régi");
        e.click("g4");
        e.choose("Zárt");
    } else if (visit == "rename saved") {
        e.choose("Régi");
        e.click("g4");
        e.type("Új");
        e.click("g5");
    }
    // Becomes null when the window is deleted. After that w must not be used, so the visibility
    // check comes first and QTRY_VERIFY then runs the event loop until the deletion has happened.
    QPointer<registers::Egyebadat> gone(w);
    e.click("g3");
    QVERIFY(!w->isVisible());
    QTRY_VERIFY(!gone); // unloaded
    QCOMPARE(cw->text(box), handedBack);
    // Only the box of this mode may receive a value; the other three must still be empty.
    for (const char *other : {"ugytipus", "ugyved", "ellorszag", "ellugyvorsz"})
        if (box != other)
            QCOMPARE(cw->text(other), QString());
    QCOMPARE(cw->refills, 1);
    QCOMPARE(o.frame.area()->activeSubWindow(), cw->parentWidget());
    // The keyboard is the case window's again, with no window manager to hand it back.
    QTRY_COMPARE(QApplication::activeWindow(), &o.frame);
}

// One editor at a time: a second "+" turns the open one to its own list, and the value
// added for the first box is not handed into the second.
void TestEgyebadat::secondPlusReaimsTheOpenEditor()
{
    Office o;
    o.add("tipusok", "tipus", "Polgári");
    o.add("orszagok", "orszagnev", "Ausztria");
    CaseWindow *cw = o.openCaseWindow();
    o.frame.open("Egyebadat", "21");
    registers::Egyebadat *w = o.beside();
    QVERIFY(test::makeActive(*w));
    Editor e{*w};
    e.type("Munkaügyi");
    e.click("g1");
    QCOMPARE(e.ujadatom(), QStringLiteral("Munkaügyi"));

    // Brings the case window forward again, as a user does before pressing its second "+".
    o.frame.showWindow(cw);
    o.frame.open("Egyebadat", "12");
    // The same window object is reused: it changes mode, loads the other list and forgets the
    // value added last.
    QCOMPARE(o.frame.findChildren<registers::Egyebadat *>().size(), 1);
    QCOMPARE(o.beside(), w);
    QCOMPARE(w->hivo(), QStringLiteral("12"));
    QCOMPARE(e.listed(), QStringList{"Ausztria"});
    QCOMPARE(e.ujadatom(), QString());
    e.click("g3");
    // The new case type reaches neither box, because turning the editor to mode 12 cleared it. It
    // stays in the database all the same, and the two openings end in one refill.
    QCOMPARE(cw->text("ugytipus"), QString());
    QCOMPARE(cw->text("ellugyvorsz"), QString());
    QCOMPARE(cw->refills, 1);
    QCOMPARE(o.stored("tipusok", "tipus"), (QStringList{"Munkaügyi", "Polgári"}));

    // Once it is closed, the next "+" opens a new one.
    QTRY_COMPARE(o.frame.findChildren<registers::Egyebadat *>().size(), 0);
    o.frame.open("Egyebadat", "31");
    QVERIFY(o.beside());
    QCOMPARE(o.beside()->hivo(), QStringLiteral("31"));
}

// The editor beside the case window is no window of the frame's area, but the frame's
// close takes it too before it asks to quit.
void TestEgyebadat::closingTheFrameClosesTheEditorBeside()
{
    Office o;
    o.openCaseWindow();
    o.frame.open("Egyebadat", "21");
    QVERIFY(o.beside() && o.beside()->isVisible());
    // The one answer needed is for the quit question. The editor has no rename pending, so it
    // closes without asking and a single box is shown.
    o.boxes.answers << ui::Answer::Yes;
    o.frame.close();
    QCOMPARE(o.boxes.shown.size(), 1);
    QCOMPARE(o.boxes.shown.last().style, ui::BoxStyle::Quit);
    QVERIFY(o.frame.finished());
    // The editor may already be deleted or merely hidden; both count as closed.
    QVERIFY(!o.beside() || !o.beside()->isVisible());
}

QTEST_MAIN(TestEgyebadat)
#include "tst_egyebadat.moc"

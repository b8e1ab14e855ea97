/*
 * Drives the caption-table window as a user would, with keys, clicks and window closing, and
 * compares the grid, the message boxes and the stored rows of the table felirat. Edits collect in
 * the model while the user stays in a row and reach the database when the row is left, the window
 * is closed or activated again. Started brings up the frame and main menu and holds the helpers:
 * type() edits through the grid, while sql() and stored() go straight to the database, so a test
 * can tell what is shown from what is written. A window must be opened before its grid or model is
 * used.
 */
#include "Alap.h"
#include "Captions.h"
#include "DatabaseOpen.h"
#include "Felir.h"
#include "Form.h"
#include "Frame.h"
#include "QueryModel.h"
#include "TestOffice.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using test::TestOffice;

namespace {

// Types text key by key, letters past ASCII too.
void typeText(QWidget *w, const QString &text)
{
    for (const QChar c : text) {
        // keyClick takes a plain char, so it serves ASCII only. A letter such as ő is sent as an
        // unknown key with its text attached, and the line edit inserts that text.
        if (c.unicode() < 128)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The program started; open() opens the caption-table window with Shift+F5.
struct Started : TestOffice {
    // Built from program(), which belongs to the base class and so exists before this member and
    // outlives it.
    core::Frame frame{program()};
    Started()
    {
        test::startMainMenu(frame);
        // Only a warning: the test goes on, but steps that depend on keyboard focus may then fail,
        // and this line in the output tells why.
        if (!test::makeActive(frame))
            qWarning("the frame was not activated");
    }
    // The window opens on the release of the key, so no press is needed. The key goes to a control
    // of the main menu, which therefore has to be open.
    void open() { QTest::keyRelease(frame.mainMenu()->findChild<QWidget *>("g1"), Qt::Key_F5, Qt::ShiftModifier); }
    // Asked of the frame each time instead of being kept, since closing deletes the window and a
    // stored pointer would dangle.
    core::Felir *felir() { return frame.captionTable(); }
    QTableView *grid() { return felir()->findChild<QTableView *>("DataGrid1"); }
    db::QueryModel *model() { return felir()->model(); }
    // Works only for a widget placed directly in its MDI subwindow; otherwise the cast gives null.
    QMdiSubWindow *sub(QWidget *w) { return qobject_cast<QMdiSubWindow *>(w->parentWidget()); }
    void activate(QWidget *w) { frame.area()->setActiveSubWindow(sub(w)); }
    bool closed()
    {
        // A window closed with deleteLater() goes only when its deferred delete is handled. These
        // events are delivered here by hand, before the frame is asked, or a closed window would
        // still seem open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !felir();
    }

    // Passes the grid's model by, so the grid does not show such a change until it reads the table
    // again.
    void sql(const QString &s, const QVariantList &p = {}) { program().database()->execute(db::Query(s, p)); }
    QVariant stored(const QString &key, const QString &column)
    {
        // A column name cannot be a bound parameter, so it is put into the statement in brackets;
        // the key is bound.
        const auto r = program().database()->select(
            db::Query(QStringLiteral("SELECT [%1] FROM felirat WHERE felirkod = ?").arg(column), {key}));
        // "(no row)" keeps a missing row apart from a row whose column is Null.
        return r.rows.isEmpty() ? QVariant(QStringLiteral("(no row)")) : r.rows.first().value(0);
    }
    // Looks the key up in the first column, matching case, and gives an invalid index if it is not
    // there. The index is a plain one: after the model has read the table again it must be fetched
    // anew.
    QModelIndex cell(const QString &key, const QString &column)
    {
        const int c = model()->fieldIndex(column);
        for (int r = 0; r < model()->rowCount(); ++r)
            if (model()->index(r, 0).data().toString() == key)
                return model()->index(r, c);
        return {};
    }
    // Opens the cell's editor and types over its text, as a user does; the editor stays open.
    QWidget *type(const QModelIndex &at, const QString &text)
    {
        // Focus and current cell come first, so that keys sent later to the grid act on this row.
        grid()->setFocus();
        grid()->setCurrentIndex(at);
        grid()->edit(at);
        auto *editor = qobject_cast<QLineEdit *>(grid()->indexWidget(at));
        // Ends the whole run, because without an editor the keys below would have no target.
        if (!editor)
            qFatal("the cell has no editor");
        // The old text is deleted rather than just selected, so that an empty text also leaves an
        // empty editor.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        typeText(editor, text);
        return editor;
    }
    // The caption loader on a window of the given name with one control.
    QString captionOf(const QString &window, const QString &control)
    {
        QWidget w;
        w.setObjectName(window);
        auto *c = new QPushButton(QStringLiteral("design"), &w);
        // The column searched is the language number followed by this name: control "g1" in
        // language 1 takes its text from "1g1".
        c->setObjectName(control);
        // The button keeps "design" if the table has no caption for it, which shows a caller that
        // nothing was loaded.
        core::felirattolt(program(), &w);
        return c->text();
    }
};

} // namespace

class TestFelir : public QObject {
    Q_OBJECT
private slots:
    void showsEveryRowAndColumnWithItsDesignTexts();
    void changedCellIsWrittenWhenTheRowIsLeft_data();
    void changedCellIsWrittenWhenTheRowIsLeft();
    void valuesAreWrittenAsTyped_data();
    void valuesAreWrittenAsTyped();
    void refusedValueStaysForTheUserToCorrect_data();
    void refusedValueStaysForTheUserToCorrect();
    void escapeTakesBackTheRowsChanges();
    void closingTheFrameStopsAtARowItCannotWrite();
    void aRefusalAfterTheHubClosedBringsTheMenuBack();
    void aCellOpenedAndLeftUnchangedWritesNothing();
    void readsTheTableAgainAtEachActivation();
    void gridModelPassesTheModelTester();
    void survivesTheDatabaseOpenedAgain();
};

void TestFelir::showsEveryRowAndColumnWithItsDesignTexts()
{
    Started s;
    // A row for the window itself changes nothing: it is never captioned.
    s.sql("INSERT INTO felirat (felirkod, [1sz1], [1g1]) VALUES ('felir', 'Más cím', 'Más gomb')");
    s.open();
    QVERIFY(s.felir() && s.felir()->isVisible());
    QVERIFY(s.frame.mainMenu()->isVisible());
    QCOMPARE(ui::controlText(ui::control(s.felir(), "sz1")), QStringLiteral("Feliratok"));
    QCOMPARE(ui::controlText(ui::control(s.felir(), "g1")), QStringLiteral("Bezár"));

    const QList<db::ColumnDef> columns = s.program().database()->columns("felirat");
    // The fixed number notices a changed table; the checks after it only compare the grid with
    // whatever the database reports.
    QCOMPARE(columns.size(), 148);
    QCOMPARE(s.model()->columnCount(), columns.size());
    QCOMPARE(s.grid()->horizontalHeader()->count(), columns.size());
    for (int c = 0; c < columns.size(); ++c) {
        QCOMPARE(s.model()->headerData(c, Qt::Horizontal).toString(), columns[c].name);
        QVERIFY(!s.grid()->isColumnHidden(c));
        QVERIFY(s.model()->flags(s.model()->index(0, c)) & Qt::ItemIsEditable); // the key too
    }
    // Counted after the insert above, so the added row has to be in the grid as well.
    const int rows = s.program().database()->select(db::Query("SELECT count(*) FROM felirat")).rows.first().value(0).toInt();
    QCOMPARE(s.model()->rowCount(), rows);
    QCOMPARE(s.cell("param", "1g5").data().toString(), QStringLiteral("Bezár"));
    QCOMPARE(s.cell("param", "3sz1").data().toString(), QStringLiteral("Settings"));
}

void TestFelir::changedCellIsWrittenWhenTheRowIsLeft_data()
{
    // The first three ways leave the row but keep the window; the last two close it, which must
    // write the row too.
    QTest::addColumn<QString>("leave");
    QTest::newRow("down arrow") << "down";
    QTest::newRow("click on another row") << "click";
    QTest::newRow("Enter, then down arrow") << "enter";
    QTest::newRow("Bezár") << "bezar";
    QTest::newRow("close box") << "closebox";
}

void TestFelir::changedCellIsWrittenWhenTheRowIsLeft()
{
    QFETCH(QString, leave);
    Started s;
    s.open();
    // Read from the database, not from the grid, to have the stored text for the checks that
    // nothing is written too early.
    const QString before = s.stored("Alap", "1g1").toString();
    const QModelIndex at = s.cell("Alap", "1g1");
    QWidget *editor = s.type(at, "Belépés");
    QCOMPARE(s.stored("Alap", "1g1").toString(), before); // nothing is written within the row

    if (leave == "down") {
        // Sent to the open editor, so this one key has to take over the text and move to the next
        // row.
        QTest::keyClick(editor, Qt::Key_Down);
    } else if (leave == "click") {
        const QModelIndex other = s.model()->index(at.row() + 1, at.column());
        // Item views receive mouse events on their viewport, and visualRect() gives positions in
        // its coordinates.
        QTest::mouseClick(s.grid()->viewport(), Qt::LeftButton, {}, s.grid()->visualRect(other).center());
        QCOMPARE(s.grid()->currentIndex().row(), other.row());
    } else if (leave == "enter") {
        // Enter takes the text into the model only. The write comes with the Down key after it,
        // which goes to the grid since the editor is gone.
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!s.grid()->indexWidget(at)); // the editor closes, the row stays current
        QCOMPARE(s.stored("Alap", "1g1").toString(), before);
        QTest::keyClick(s.grid(), Qt::Key_Down);
    } else if (leave == "bezar") {
        QTest::mouseClick(s.felir()->findChild<QPushButton *>("g1"), Qt::LeftButton);
    } else {
        // close() gives false if the window refuses, as it does when its row cannot be written.
        QVERIFY(s.sub(s.felir())->close());
    }
    QVERIFY(s.boxes.shown.isEmpty());
    QCOMPARE(s.stored("Alap", "1g1").toString(), QStringLiteral("Belépés"));
    // The next captioning of the main menu shows it.
    QCOMPARE(s.captionOf("Alap", "g1"), QStringLiteral("Belépés"));

    if (leave == "bezar" || leave == "closebox") {
        QVERIFY(s.closed());
        QVERIFY(s.frame.mainMenu()->isVisible());
        // Only the button is held to making the menu the active window; for the close box it is
        // enough that the menu is visible.
        if (leave == "bezar")
            QCOMPARE(s.frame.area()->activeSubWindow(), s.sub(s.frame.mainMenu()));
    } else {
        QCOMPARE(s.cell("Alap", "1g1").data().toString(), QStringLiteral("Belépés"));
        // A flag left set would have the row written again the next time it is left.
        QVERIFY(!s.model()->hasPendingEdit(at.row()));
    }
}

void TestFelir::valuesAreWrittenAsTyped_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    // The key under which the row is found afterwards; it differs from the first one only where
    // the key itself is edited.
    QTest::addColumn<QString>("keyAfter");
    QTest::newRow("quotes and semicolons") << "Alap" << "1g1" << "'; DROP TABLE felirat; --\"" << "Alap";
    // ő takes two bytes in UTF-8, so 255 of them are 510 bytes. The row passes only if the length
    // is counted in characters.
    QTest::newRow("as long as the column takes") << "Alap" << "1sz2" << QString(255, QChar(0x0151)) << "Alap";
    // The value must be stored as an empty text, not as Null, because the two caption a control
    // differently.
    QTest::newRow("an empty text") << "param" << "2g5" << "" << "param";
    QTest::newRow("the key") << "param" << "felirkod" << "param2" << "param2";
}

void TestFelir::valuesAreWrittenAsTyped()
{
    QFETCH(QString, key);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, keyAfter);
    Started s;
    s.open();
    QTest::keyClick(s.type(s.cell(key, column), value), Qt::Key_Down);
    QVERIFY2(s.boxes.shown.isEmpty(), qPrintable(s.boxes.texts().join('\n')));
    QCOMPARE(s.stored(keyAfter, column).toString(), value);
    // toString() gives an empty string for Null too, so the comparison above cannot tell them
    // apart.
    QVERIFY(!s.stored(keyAfter, column).isNull());
    QCOMPARE(s.cell(keyAfter, column).data().toString(), value);
    if (keyAfter != key) {
        // A changed key moves the row instead of adding one: the old key must be gone, and
        // captions follow the new name.
        QCOMPARE(s.stored(key, "felirkod").toString(), QStringLiteral("(no row)"));
        QCOMPARE(s.captionOf("param2", "g5"), QStringLiteral("Bezár"));
        QCOMPARE(s.captionOf("param", "g5"), QStringLiteral("design"));
    } else if (column == "2g5") {
        // Column "2g5" is read only in language 2, so the language is switched before the loader
        // runs.
        s.program().state().aktnyelv = 2;
        QCOMPARE(s.captionOf("param", "g5"), QString()); // an empty text blanks the control
    }
}

void TestFelir::refusedValueStaysForTheUserToCorrect_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("corrected");
    QTest::newRow("too long for its column") << "Alap" << "1sz31" << QString(25, QLatin1Char('x')) << "rövid";
    // "ALAP" differs from the stored "Alap" only in case and must still count as a duplicate.
    QTest::newRow("a key that is there already") << "Login" << "felirkod" << "ALAP" << "Login2";
}

void TestFelir::refusedValueStaysForTheUserToCorrect()
{
    QFETCH(QString, key);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, corrected);
    Started s;
    s.open();
    // What the database says of such a value.
    QString refusal;
    // The same change is tried directly to catch the database's own message, which is later looked
    // for in the log and must be missing from the box. Being refused, it leaves the row as it was.
    try {
        s.sql(QStringLiteral("UPDATE felirat SET [%1] = ? WHERE felirkod = ?").arg(column), {value, key});
    } catch (const db::DbError &e) {
        refusal = e.text();
    }
    QVERIFY(!refusal.isEmpty());
    // Taken after the failed attempt, so it is the value that the refused edit must leave in
    // place.
    const QVariant before = s.stored(key, column);
    const QModelIndex at = s.cell(key, column);

    QTest::keyClick(s.type(at, value), Qt::Key_Down);
    QCOMPARE(s.boxes.shown.size(), 1);
    QCOMPARE(s.boxes.shown.first().style, ui::BoxStyle::PlatformError);
    // Named by the column as the grid heads it; the database's own words go to the log.
    const QString shown = s.boxes.shown.first().text;
    QVERIFY2(shown.contains(column) && !shown.contains(refusal) && !shown.contains("UPDATE"), qPrintable(shown));
    QVERIFY2(s.errorLog().contains(refusal), qPrintable(s.errorLog()));
    QCOMPARE(s.stored(key, column), before);
    QCOMPARE(at.data().toString(), value); // the text is kept
    // Retried, as the return to the row may need the event loop to run after the key was handled.
    QTRY_COMPARE(s.grid()->currentIndex().row(), at.row()); // and the user is taken back to it

    // Closing cannot lose it either: the box again, and the window stays.
    QTest::mouseClick(s.felir()->findChild<QPushButton *>("g1"), Qt::LeftButton);
    // Closing tries to write the row again, hence a second box for the same value.
    QCOMPARE(s.boxes.shown.size(), 2);
    QVERIFY(!s.closed());
    QVERIFY(s.felir()->isVisible());
    QCOMPARE(at.data().toString(), value);

    // The index still holds: a refusal leaves the model's rows in place.
    s.type(at, corrected);
    QVERIFY(s.sub(s.felir())->close());
    QVERIFY(s.closed());
    // Still two boxes, so the corrected value was written without a message.
    QCOMPARE(s.boxes.shown.size(), 2);
    // When the key itself was corrected, the row is found only under its new name.
    const QString keyAfter = column == "felirkod" ? corrected : key;
    QCOMPARE(s.stored(keyAfter, column).toString(), corrected);
}

void TestFelir::escapeTakesBackTheRowsChanges()
{
    Started s;
    s.open();
    const QString before = s.stored("Alap", "1g1").toString();
    const QModelIndex at = s.cell("Alap", "1g1");
    // Enter puts the text into the model, so the Escape below reaches the grid and not an editor.
    QTest::keyClick(s.type(at, "Másik"), Qt::Key_Return);
    QTRY_COMPARE(at.data().toString(), QStringLiteral("Másik"));
    // Must drop the pending change of the row and leave the window open.
    QTest::keyClick(s.grid(), Qt::Key_Escape);
    QCOMPARE(at.data().toString(), before);
    QVERIFY(!s.model()->hasPendingEdit(at.row()));
    // Leaving the row is what writes it, so only this step proves that nothing was left to write.
    QTest::keyClick(s.grid(), Qt::Key_Down);
    QCOMPARE(s.stored("Alap", "1g1").toString(), before);
    QVERIFY(s.felir()->isVisible());
}

// The frame's quit question comes only when every child window has closed.
void TestFelir::closingTheFrameStopsAtARowItCannotWrite()
{
    Started s;
    s.open();
    const QModelIndex at = s.cell("Alap", "1sz31");
    // The editor stays open, so closing the frame must first take its text over and then try to
    // write it.
    s.type(at, QString(25, QLatin1Char('x')));
    s.frame.close();
    QCOMPARE(s.boxes.shown.size(), 1); // the refusal, and no question after it
    QCOMPARE(s.boxes.shown.first().style, ui::BoxStyle::PlatformError);
    QVERIFY(!s.frame.finished());
    QVERIFY(!s.closed());
    QCOMPARE(at.data().toString(), QString(25, QLatin1Char('x')));
    // The menu was not closed behind the refusing window.
    QVERIFY(s.frame.mainMenu());
    QVERIFY(s.frame.mainMenu()->isVisible());

    s.type(at, QStringLiteral("rövid"));
    // Queued beforehand, because the question is asked and answered within close().
    s.boxes.answers << ui::Answer::Yes;
    s.frame.close();
    // One refusal from the first close and one question from the second.
    QCOMPARE(s.boxes.shown.size(), 2);
    QCOMPARE(s.boxes.shown.last().style, ui::BoxStyle::Quit);
    QVERIFY(s.frame.finished());
    QCOMPARE(s.stored("Alap", "1sz31").toString(), QStringLiteral("rövid"));
}

// The hub had hidden the menu; the frame's close took the hub, then the caption table
// refused: the menu is there again, not an empty frame.
void TestFelir::aRefusalAfterTheHubClosedBringsTheMenuBack()
{
    Started s;
    // A stand-in for the hub: it hides the menu when it opens, and does not bring it back
    // while the frame is closing.
    s.frame.registerWindow(QStringLiteral("Keres"), [](core::Program &, core::Frame &) -> QWidget * {
        auto *hub = new ui::Form(QStringLiteral("Keres"));
        (new QLineEdit(hub))->setObjectName(QStringLiteral("tipus"));
        return hub;
    });
    s.program().state().aktjog = QString(20, QLatin1Char('1'));
    s.frame.mainMenu()->press(QStringLiteral("g3"));
    // The subwindow around the menu is checked, since that is what gets hidden and shown.
    QVERIFY(!s.frame.mainMenu()->parentWidget()->isVisible());
    // Called on the frame directly: open() sends its key to the menu, which is hidden here.
    s.frame.showCaptionTable();
    const QModelIndex at = s.cell("Alap", "1sz31");
    s.type(at, QString(25, QLatin1Char('x')));
    s.frame.close();
    QVERIFY(!s.frame.finished());
    QVERIFY(!s.closed());
    const QWidget *hub = s.frame.window(QStringLiteral("Keres"), false);
    // Either outcome is accepted, a hub that is gone or one no longer visible; what matters is
    // that the menu is back.
    QVERIFY(!hub || !hub->isVisible());
    QVERIFY(s.frame.mainMenu()->parentWidget()->isVisible());
}

void TestFelir::aCellOpenedAndLeftUnchangedWritesNothing()
{
    Started s;
    s.open();
    // The test means something only if the cell starts as Null.
    QVERIFY(s.stored("Alap", "1sz39").isNull());
    const QModelIndex at = s.cell("Alap", "1sz39");
    s.grid()->setFocus();
    s.grid()->setCurrentIndex(at);
    s.grid()->edit(at);
    QWidget *editor = s.grid()->indexWidget(at);
    QVERIFY(editor);
    // The editor shows Null as an empty text and hands that back. The model must not take it for a
    // change, or an empty caption would replace the Null.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!s.grid()->indexWidget(at));
    QVERIFY(!s.model()->hasPendingEdit(at.row()));
    QTest::keyClick(s.grid(), Qt::Key_Down);
    // A Null stays Null: the control keeps its design text.
    QVERIFY(s.stored("Alap", "1sz39").isNull());
}

void TestFelir::readsTheTableAgainAtEachActivation()
{
    Started s;
    s.open();
    const QModelIndex at = s.cell("Login", "1g1");
    // Left with the editor open, so that the switch of windows below has a row to write.
    s.type(at, "Be");
    s.sql("UPDATE felirat SET [1g2] = 'Kívül' WHERE felirkod = 'Alap'"); // as another workstation might
    // The old text still shows: a change made elsewhere appears only after the next activation.
    QCOMPARE(s.cell("Alap", "1g2").data().toString(), QStringLiteral("Kilépés"));
    const int column = s.model()->fieldIndex("1g2");
    // Set by hand so that a reload which rebuilds or resizes the columns is noticed below.
    s.grid()->horizontalHeader()->resizeSection(column, 217);

    // Leaving and coming back gives the window a new activation, which starts the reload.
    s.activate(s.frame.mainMenu());
    s.activate(s.felir());
    // The row being edited is written first, then everything is read again.
    QCOMPARE(s.stored("Login", "1g1").toString(), QStringLiteral("Be"));
    // Both changes must be there: reading before writing would have lost the edited row, and not
    // reading would have kept the old text.
    QCOMPARE(s.cell("Alap", "1g2").data().toString(), QStringLiteral("Kívül"));
    QCOMPARE(s.cell("Login", "1g1").data().toString(), QStringLiteral("Be"));
    // The grid stays where the user left it, with every column and the width the user gave.
    QCOMPARE(s.grid()->currentIndex(), s.cell("Login", "1g1"));
    // A reload that drops or repeats header sections would change this count.
    QCOMPARE(s.grid()->horizontalHeader()->count(), s.model()->columnCount());
    QCOMPARE(s.grid()->horizontalHeader()->sectionSize(column), 217);
    QVERIFY(s.boxes.shown.isEmpty());
}

void TestFelir::gridModelPassesTheModelTester()
{
    Started s;
    s.open();
    // Attached before the edits, because it watches the model's signals and reports a broken one
    // as a test failure. It goes on checking through the write, the refusal, the Escape and the
    // reload below.
    QAbstractItemModelTester tester(s.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QTest::keyClick(s.type(s.cell("Alap", "1g3"), "Ügyfél"), Qt::Key_Down);
    // Thirty letters are too many for this column, so this row is refused and the model keeps it
    // pending.
    QTest::keyClick(s.type(s.cell("Alap", "1sz31"), QString(30, QLatin1Char('y'))), Qt::Key_Down);
    QTRY_COMPARE(s.grid()->currentIndex().row(), s.cell("Alap", "1sz31").row());
    // Without this the switch of windows would try the refused row again and bring a second box.
    QTest::keyClick(s.grid(), Qt::Key_Escape);
    s.activate(s.frame.mainMenu());
    s.activate(s.felir());
    QCOMPARE(s.stored("Alap", "1g3").toString(), QStringLiteral("Ügyfél"));
    // The one box is the refusal; neither the Escape nor the reload may add another.
    QCOMPARE(s.boxes.shown.size(), 1);
}

// The program opens its database again (backup, restore, "No" to quitting) while the
// window stands with a changed row: nothing of it reaches the reopened file unseen, and
// the grid works on the new connection (the sanitizer run catches a freed connection).
void TestFelir::survivesTheDatabaseOpenedAgain()
{
    Started s;
    s.open();
    const QModelIndex at = s.cell(QStringLiteral("Alap"), QStringLiteral("1g1"));
    const QVariant before = s.stored(QStringLiteral("Alap"), QStringLiteral("1g1"));
    // The editor is left open, so the change has not reached the old connection when the database
    // is opened again.
    s.type(at, QStringLiteral("Régi kapcsolat"));
    QCOMPARE(core::adatmegnyit(s.program()), core::OpenResult::Opened);

    // Sent to whatever has the focus now, since the editor may not have survived the reopening.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // The text typed before the reopening must not be written through the new connection.
    QCOMPARE(s.stored(QStringLiteral("Alap"), QStringLiteral("1g1")), before);
    s.activate(s.frame.mainMenu());
    s.activate(s.felir());
    QCOMPARE(s.cell(QStringLiteral("Alap"), QStringLiteral("1g1")).data(), before);

    // Fetched again because the earlier index belongs to rows read before the reload.
    const QModelIndex again = s.cell(QStringLiteral("Alap"), QStringLiteral("1g1"));
    // An ordinary edit to the end shows that the grid can also write on the new connection.
    QTest::keyClick(s.type(again, QStringLiteral("Új kapcsolat")), Qt::Key_Down);
    QCOMPARE(s.stored(QStringLiteral("Alap"), QStringLiteral("1g1")).toString(), QStringLiteral("Új kapcsolat"));
}

// The full application object is needed here, since widgets cannot be created without it.
QTEST_MAIN(TestFelir)
#include "tst_felir.moc"

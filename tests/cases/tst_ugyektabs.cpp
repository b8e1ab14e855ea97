/*
 * Drives the case window as a user would, with mouse clicks and key strokes, and checks its tabs:
 * the contact buttons, the notes box with its clipboard buttons, and the sub-number grid with its
 * new row. Each test builds its own office with one client, stores cases, opens one and clicks
 * through to the tab it needs. Results are read from both sides, the widgets on screen and the
 * rows in the database, so a display that differs from what was stored shows up. An add and the
 * grid are joined by a timer: the row is stored at once, but the grid catches up later, so those
 * checks wait.
 */
#include "CaseOffice.h"
#include "Contacts.h"
#include "QueryModel.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

using test::CaseOffice;
using test::ClientOffice;

namespace {

struct Office : CaseOffice {
    // Set after the base class has been built, since addClient needs the base's database. Every
    // office therefore starts with this one client, whose key the cases are stored under.
    qint64 kiss = addClient("Kiss Anna");

    QTableView *grid() { return c<QTableView>("DataGrid2"); }
    db::QueryModel *model() { return qobject_cast<db::QueryModel *>(grid()->model()); }
    // The grid's rows as the user sees them: the visible columns, joined by "|".
    QStringList gridRows()
    {
        QStringList out;
        db::QueryModel *m = model();
        // A grid without a model, or with a model of another type, gives null here and reads as no
        // rows.
        if (!m)
            return out;
        // A query model may load its rows in portions, and rowCount() counts what has been loaded
        // so far. Without fetching to the end a long list would be compared in part.
        while (m->canFetchMore())
            m->fetchMore();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int col = 0; col < m->columnCount(); ++col)
                if (!grid()->isColumnHidden(col))
                    cells << m->data(m->index(r, col)).toString();
            // Empty and Null cells both give an empty text, so a sub-number "a" without date or
            // note reads "a||".
            out << cells.join('|');
        }
        return out;
    }
    void toTab(int tab)
    {
        // Clicks the tab itself instead of setting the index, so the window reacts as it does to
        // the user. Tabs count from 0: 1 has the contact buttons, 2 the notes and 3 the
        // sub-numbers.
        QTabBar *bar = tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
    }
    // Opens the case and presses g4, which starts the edit; g5 then saves it.
    void editCase(const QString &ugyszam)
    {
        openCase(ugyszam);
        press("g4");
    }
};

} // namespace

class TestUgyekTabs : public QObject {
    Q_OBJECT
private slots:
    void gridShowsTheCasesSubNumbers();
    void gridFollowsTheCaseShown();
    void selectingATabEmptiesTheNewRow();
    void addingASubNumber();
    void addNeedsANumberAndASubNumber_data();
    void addNeedsANumberAndASubNumber();
    void refreshShowsTheCurrentNumber();
    void timerStopsWithTheWindow();
    void pasteAppendsTheClipboard();
    void copyTakesTheSelectionOrAll();
    void notesKeepTheirStoredLineEnds_data();
    void notesKeepTheirStoredLineEnds();
    void contactButtons_data();
    void contactButtons();
};

void TestUgyekTabs::gridShowsTheCasesSubNumbers()
{
    Office o;
    o.addCase("1/2024", o.kiss);
    o.addCase("2/2024", o.kiss);
    o.addSubNumber("1/2024", "a");
    o.addSubNumber("2/2024", "b");
    // Inserted directly to fill the date, the note and xx. The date column takes free text, and
    // the 7 in xx must not appear among the visible cells.
    o.db().execute(db::Query("INSERT INTO alszamok (fougyszam, alugyszam, aldatum, almegjegyz, xx) VALUES "
                             "('1/2024', 'c', 'tavaly', 'Megjegyzés', 7)"));
    o.openCase("1/2024");
    o.toTab(3);
    QCOMPARE(o.tabs()->currentIndex(), 3);
    // Watches the model from here on and fails the test if its indexes, counts or signals
    // contradict each other, also while gridRows() fetches.
    QAbstractItemModelTester tester(o.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(o.gridRows(), (QStringList{"a||", "c|tavaly|Megjegyzés"}));
    QStringList headings;
    QList<int> widths;
    for (int col = 0; col < o.model()->columnCount(); ++col)
        if (!o.grid()->isColumnHidden(col)) {
            headings << o.model()->headerData(col, Qt::Horizontal).toString();
            widths << o.grid()->columnWidth(col);
        }
    QCOMPARE(headings, (QStringList{"Alszám", "Dátum", "Megjegyzés"}));
    // The designed widths, wider only where a heading would not fit.
    const QList<int> designed{ui::twipsToPixelsX(800, o.grid()), ui::twipsToPixelsX(1500, o.grid()),
                              ui::twipsToPixelsX(6500, o.grid())};
    for (int i = 0; i < designed.size(); ++i) {
        // widths counts the visible columns, while the header wants the model's own column number,
        // so that is looked up by field name.
        const int col = o.model()->fieldIndex(QStringList{"alugyszam", "aldatum", "almegjegyz"}[i]);
        QVERIFY(widths[i] >= designed[i]);
        QVERIFY(widths[i] >= o.grid()->horizontalHeader()->sectionSizeHint(col));
    }
    // Just the sub-number column may be wider than designed; the date and the note must match
    // exactly.
    QCOMPARE(widths.mid(1), designed.mid(1));
    // The table has no key: nothing in the grid can be edited.
    const QModelIndex cell = o.model()->index(0, o.model()->fieldIndex("alugyszam"));
    QVERIFY(!(o.model()->flags(cell) & Qt::ItemIsEditable));
    o.grid()->setCurrentIndex(cell);
    // F2 and a typed letter are the usual ways to start editing a cell; neither may change the
    // row.
    QTest::keyClick(o.grid(), Qt::Key_F2);
    QTest::keyClick(o.grid()->viewport(), Qt::Key_X);
    QCOMPARE(o.gridRows().first(), QStringLiteral("a||"));

    // The number compares as the database compares text.
    o.addCase("ABC", o.kiss);
    // The case is "ABC" and its row is stored under "abc": the grid has to find it although the
    // letters differ in case.
    o.addSubNumber("abc", "kis betűs");
    o.openCase("ABC");
    // Going to tab 0 first makes the next click a real change of tab, whatever tab the window
    // stood on.
    o.toTab(0);
    o.toTab(3);
    QCOMPARE(o.gridRows(), QStringList{"kis betűs||"});
}

// While the sub-numbers show, a new case, another case and a delete leave none of the
// old case's rows in sight.
void TestUgyekTabs::gridFollowsTheCaseShown()
{
    Office o;
    o.addCase("1/2024", o.kiss);
    o.addCase("2/2024", o.kiss);
    o.addSubNumber("1/2024", "a");
    o.addSubNumber("2/2024", "b");
    cases::Ugyek *w = o.openCase("1/2024");
    o.toTab(3);
    QCOMPARE(o.gridRows(), QStringList{"a||"});
    // The hub fills the shown window again, with another number.
    ui::setControlText(ui::control(o.frame.window("Keres", false), "ksorsz"), "2/2024");
    // No tab is clicked here, so the fill itself has to bind the grid anew; if that were left to
    // the tab click, row "a" would stay in sight.
    w->ugyfeltolt();
    QCOMPARE(o.tabs()->currentIndex(), 3);
    QCOMPARE(o.gridRows(), QStringList{"b||"});
    // Queued before the press, because the question comes up and is answered while the click is
    // still being handled.
    o.boxes.answers << ui::Answer::Yes;
    o.press("g6");
    QCOMPARE(o.gridRows(), QStringList());
    o.openCase("1/2024");
    o.toTab(3);
    // A new case has no number yet, so the grid has nothing to list.
    o.press("g3");
    QCOMPARE(o.gridRows(), QStringList());
}

void TestUgyekTabs::selectingATabEmptiesTheNewRow()
{
    Office o;
    o.addCase("1/2024", o.kiss);
    o.editCase("1/2024");
    o.toTab(3);
    o.retype("alszam", "x");
    o.retype("aldatum", "y");
    o.retype("almegjegyz", "z");
    o.toTab(2);
    for (const char *b : {"alszam", "aldatum", "almegjegyz"})
        QVERIFY2(o.text(b).isEmpty(), b);
    // The half-typed row is dropped, not stored, when another tab is chosen.
    QCOMPARE(o.subNumbers("1/2024"), QStringList());
}

void TestUgyekTabs::addingASubNumber()
{
    Office o;
    o.addCase("1/2024", o.kiss);
    o.addSubNumber("1/2024", "a");
    o.editCase("1/2024");
    o.toTab(3);
    o.retype("alszam", "a");
    o.retype("aldatum", "nem is dátum");
    // The quote, semicolon and dashes would break a statement put together from the typed text;
    // they have to arrive as plain data.
    o.retype("almegjegyz", "O'Brien; --");
    o.press("g1");
    for (const char *b : {"alszam", "aldatum", "almegjegyz"})
        QVERIFY2(o.text(b).isEmpty(), b);
    // A repeated sub-number is stored once more.
    QCOMPARE(o.subNumbers("1/2024"), (QStringList{"a", "a"}));
    // The table already holds two rows while the grid still shows one. The running timer brings
    // the second into view after 500 ms and then stops, so an add causes one refresh, not a
    // repeated one.
    auto *timer = o.cw()->findChild<QTimer *>("Timer1");
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 500);
    QCOMPARE(o.gridRows().size(), 1);
    QTRY_COMPARE(o.gridRows(), (QStringList{"a||", "a|nem is dátum|O'Brien; --"}));
    QVERIFY(!timer->isActive());
}

void TestUgyekTabs::addNeedsANumberAndASubNumber_data()
{
    QTest::addColumn<QString>("ugyszam");
    QTest::addColumn<QString>("alszam");
    QTest::newRow("no sub-number") << "1/2024"
                                   << "";
    QTest::newRow("no case number") << ""
                                    << "a";
}

// Nothing is added, and the boxes keep what was typed.
void TestUgyekTabs::addNeedsANumberAndASubNumber()
{
    QFETCH(QString, ugyszam);
    QFETCH(QString, alszam);
    Office o;
    o.openNewCase();
    // Puts the case number in, or leaves it empty, so that each data row lacks exactly one of the
    // two needed values.
    ui::putText(o.c("ugyszam"), ugyszam);
    o.toTab(3);
    o.retype("alszam", alszam);
    o.retype("aldatum", "2024.05.06");
    o.retype("almegjegyz", "megjegyzés");
    o.press("g1");
    QCOMPARE(o.count("SELECT count(*) FROM alszamok"), 0);
    QCOMPARE(o.text("alszam"), alszam);
    QCOMPARE(o.text("aldatum"), QStringLiteral("2024.05.06"));
    QVERIFY(!o.cw()->findChild<QTimer *>("Timer1")->isActive());
    // The add is refused silently: no message, and no refresh is started either.
    QVERIFY(o.boxes.shown.isEmpty());
}

// After an add the grid shows the rows of the number now in the box, not of the one it
// was bound with.
void TestUgyekTabs::refreshShowsTheCurrentNumber()
{
    Office o;
    o.addCase("1/2024", o.kiss);
    o.addSubNumber("1/2024", "régi");
    o.openCase("1/2024");
    // Starting a new case empties the number, so the grid is bound to no case before the number is
    // typed back in.
    o.press("g3");
    o.toTab(3);
    QCOMPARE(o.gridRows(), QStringList());
    o.retype("ugyszam", "1/2024");
    o.retype("alszam", "új");
    o.press("g1");
    QTRY_COMPARE(o.gridRows(), (QStringList{"régi||", "új||"}));
}

void TestUgyekTabs::timerStopsWithTheWindow()
{
    Office o;
    o.addCase("1/2024", o.kiss);
    o.editCase("1/2024");
    o.toTab(3);
    o.retype("alszam", "a");
    o.press("g1");
    // The pointer turns null when the window takes the timer down with it, so the check below
    // holds whether the window is already deleted or just closed.
    QPointer<QTimer> timer = o.cw()->findChild<QTimer *>("Timer1");
    QVERIFY(timer->isActive());
    o.boxes.answers << ui::Answer::Yes;
    o.press("g7");
    QVERIFY(!timer || !timer->isActive());
    // A window closed with a deferred delete goes away when that event is delivered, which has to
    // be asked for here because the test has not returned to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Longer than the 500 ms interval, so a timer left running would fire on the closed window
    // within this wait.
    QTest::qWait(600);
    QVERIFY(!o.cw());
}

void TestUgyekTabs::pasteAppendsTheClipboard()
{
    Office o;
    o.addCase("1/2024", o.kiss, {{"feljegyzes", "Eleje"}});
    o.openCase("1/2024");
    o.toTab(2);
    QVERIFY(o.locked("feljegyzes"));
    QApplication::clipboard()->setText(QStringLiteral("-vágólap\r\nmásodik sor"));
    // Pressed twice to show that each paste goes to the end of the notes and replaces nothing.
    o.press("g8");
    o.press("g8");
    QCOMPARE(QApplication::focusWidget(), o.c<QWidget>("feljegyzes"));
    // Taken also while locked; stored only by a save.
    const QString twice = QStringLiteral("Eleje-vágólap\nmásodik sor-vágólap\nmásodik sor");
    QCOMPARE(o.c<QPlainTextEdit>("feljegyzes")->toPlainText(), twice);
    QCOMPARE(o.caseRow("1/2024").value("feljegyzes").toString(), QStringLiteral("Eleje"));
    // An empty clipboard leaves the notes as they are.
    QApplication::clipboard()->clear();
    o.press("g8");
    QCOMPARE(o.c<QPlainTextEdit>("feljegyzes")->toPlainText(), twice);
}

void TestUgyekTabs::copyTakesTheSelectionOrAll()
{
    Office o;
    o.addCase("1/2024", o.kiss, {{"feljegyzes", "első sor\r\nmásodik sor\r\nharmadik"}});
    o.openCase("1/2024");
    o.toTab(2);
    auto *notes = o.c<QPlainTextEdit>("feljegyzes");
    QTextCursor part = notes->textCursor();
    // Positions count characters, with a line break as one: 5 is the "s" of the first "sor", the
    // break is 8, the second line starts at 9, and 15 stands before its "k". The selection is
    // "sor", a break and "másodi".
    part.setPosition(5);
    part.setPosition(15, QTextCursor::KeepAnchor);
    notes->setTextCursor(part);
    o.press("g9");
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("sor\nmásodi"));
    // Moving the cursor drops the selection, so the next copy has to take the whole text; it also
    // leaves it selected from position 0.
    notes->moveCursor(QTextCursor::End);
    o.press("g9");
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("első sor\nmásodik sor\nharmadik"));
    QVERIFY(notes->textCursor().hasSelection());
    QCOMPARE(notes->textCursor().selectionStart(), 0);
    // A round trip through the clipboard brings the same notes back.
    o.press("g4");
    // Paste appends, so the box has to be emptied first or the notes would be saved twice over.
    // The clipboard holds bare LF, yet the save restores the stored CR LF.
    notes->clear();
    o.press("g8");
    o.press("g5");
    QCOMPARE(o.caseRow("1/2024").value("feljegyzes").toString(), QStringLiteral("első sor\r\nmásodik sor\r\nharmadik"));
}

void TestUgyekTabs::notesKeepTheirStoredLineEnds_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("saved"); // after "!" is typed at the end
    QTest::newRow("CR LF") << "a\r\nb"
                           << "a\r\nb!";
    QTest::newRow("LF") << "a\nb"
                        << "a\nb!";
    // Qt's plain text turns a no-break space into an ordinary one, so a save that just took that
    // text would alter the notes.
    QTest::newRow("a no-break space") << QStringLiteral("a\u00A0b") << QStringLiteral("a\u00A0b!");
    // With no stored line end to follow, a typed one is saved as CR LF.
    QTest::newRow("one line, a new line typed") << "a"
                                                << "a!\r\nc";
}

void TestUgyekTabs::notesKeepTheirStoredLineEnds()
{
    QFETCH(QString, stored);
    QFETCH(QString, saved);
    Office o;
    o.addCase("1/2024", o.kiss, {{"feljegyzes", stored}, {"ugytipus", "Polgári"}, {"ugyved", "Dr. Kovács Éva"}});
    o.editCase("1/2024");
    o.toTab(2);
    auto *notes = o.c<QPlainTextEdit>("feljegyzes");
    o.focus(notes);
    notes->moveCursor(QTextCursor::End);
    ClientOffice::keys(notes, "!");
    // The expected text tells which keys to type: the last data row alone ends in a new line and
    // "c".
    if (saved.endsWith("\r\nc")) {
        QTest::keyClick(notes, Qt::Key_Return);
        ClientOffice::keys(notes, "c");
    }
    o.press("g5");
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
    QCOMPARE(o.caseRow("1/2024").value("feljegyzes").toString(), saved);
}

void TestUgyekTabs::contactButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("T dials the first number") << "Tg1"
                                              << "ellugyvtel1"
                                              << "06 1 234";
    QTest::newRow("T dials the second number") << "Tg2"
                                               << "ellugyvtel2"
                                               << "555";
    // An empty number is still dialled, as the bare dial command and its carriage return.
    QTest::newRow("T with an empty box") << "Tg2"
                                         << "ellugyvtel2"
                                         << "";
    QTest::newRow("e mails the lawyer") << "em1"
                                        << "ellugyvemail"
                                        << "ugyved@example.hu";
}

void TestUgyekTabs::contactButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, column);
    QFETCH(QString, text);
    Office o;
    QVariantMap columns{{"ellugyvtel1", "11"}, {"ellugyvtel2", "22"}, {"ellugyvemail", "x@y.hu"}};
    // Replaces the one value under test. The others stay different from each other, so a button
    // that read the wrong box would be noticed.
    columns.insert(column, text);
    o.addCase("1/2024", o.kiss, columns);
    o.openCase("1/2024");
    o.toTab(1);

    // Set up before the press, since it collects what the button sends out.
    test::Contacts contacts(o);
    o.press(button.toLatin1().constData());
    if (button == "em1") {
        QCOMPARE(contacts.mailArguments(), QByteArray("mailto:") + text.toUtf8() + '\0');
    } else {
        QCOMPARE(contacts.dialled(), QByteArray("ATDT,") + text.toUtf8() + '\r');
        QCOMPARE(contacts.boxTexts(), QStringList{o.message("telefon")});
    }
    QVERIFY2(o.log().isEmpty(), qPrintable(o.log()));
}

QTEST_MAIN(TestUgyekTabs)
#include "tst_ugyektabs.moc"

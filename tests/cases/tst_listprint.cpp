/*
 * Drives the printing of the client list (mode 1) and the case list (mode 2) from the hub window
 * and checks the resulting document as texts, fonts and rules placed in twips. Each test builds
 * its own PrintOffice, fills it with rows, sets the printer's behaviour, then calls start(),
 * open() and print() in that order. After that it reads the recorded document, dialogs and message
 * boxes. The helpers at the top find texts by position or rebuild the list's rows from them, so
 * the tests depend on exact coordinates. No data passes from one test to another.
 */
#include "Captions.h"
#include "PrintOffice.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QTextBoundaryFinder>

using test::PrintOffice;

namespace {

// Paper sizes in twips, 1440 to the inch: 11906 by 16838 is 210 by 297 mm, and 15840 by 12240 is
// 11 by 8.5 inches.
const QSizeF kA4{11906, 16838};
const QSizeF kLetterLandscape{15840, 12240};

// The printed texts of one line of a page, left to right.
struct PrintedLine {
    qreal y = 0;
    // Runs parallel to xs: the text at an index was printed at the x of the same index.
    QStringList texts;
    QList<qreal> xs;
};

// A page text holds only an index into the document's font list, so the font must be looked up in
// the same document the text came from.
const QFont &fontOf(const ui::PrintedDocument &d, const ui::PageText &t)
{
    return d.fonts[t.font];
}

// The lines of a page in the 10-point regular font between the rules: the list's rows.
QList<PrintedLine> rowsOf(const ui::PrintedDocument &d, int page)
{
    QList<PrintedLine> out;
    for (const ui::PageText &t : d.pages[page].texts) {
        const QFont &f = fontOf(d, t);
        // Size and weight alone would let the footer through, as it is also 10-point regular; the
        // y limits shut it out. On A4 a row must lie at 900 or below and above 16238, while the
        // footer is at 16538.
        if (f.pointSizeF() != 10 || f.bold() || t.at.y() < 900 || t.at.y() >= d.pageSize.height() - 600)
            continue;
        // A new line starts whenever y differs from the previous text's y. This relies on the
        // document holding its texts row by row and, within a row, from left to right; nothing is
        // sorted here.
        if (out.isEmpty() || out.last().y != t.at.y())
            out.append(PrintedLine{t.at.y(), {}, {}});
        out.last().texts << t.text;
        out.last().xs << t.at.x();
    }
    return out;
}

QStringList texts(const ui::PrintedDocument &d, int page)
{
    QStringList out;
    for (const ui::PageText &t : d.pages[page].texts)
        out << t.text;
    return out;
}

// Finds the first text printed at a position, or null if there is none. The pointer leads into the
// document's own list, so it is good only while that document is unchanged.
const ui::PageText *textAt(const ui::PrintedDocument &d, int page, qreal y, qreal x)
{
    for (const ui::PageText &t : d.pages[page].texts)
        if (qFuzzyCompare(t.at.y(), y) && qFuzzyCompare(t.at.x() + 1, x + 1))
            return &t;
    return nullptr;
}

// Looks for the footer 300 twips above the bottom edge and 500 left of the middle, which is (5453,
// 16538) on A4. A page without one gives a null string, so the caller's comparison fails instead
// of the test crashing.
QString footerOf(const ui::PrintedDocument &d, int page)
{
    const ui::PageText *t = textAt(d, page, d.pageSize.height() - 300, d.pageSize.width() / 2 - 500);
    return t ? t->text : QString();
}

qreal heightAtTwips(const QFont &f)
{
    // The one-pixel image is never painted on; it only lends its resolution to the font metrics.
    // 1440 / 0.0254 rounds to 56693 dots per metre, so one dot is one twip and the height needs no
    // conversion.
    QImage device(1, 1, QImage::Format_Mono);
    device.setDotsPerMeterX(qRound(1440 / 0.0254));
    device.setDotsPerMeterY(qRound(1440 / 0.0254));
    return QFontMetricsF(f, &device).height();
}

// Width in twips as the hub measures it: in its own window font on the screen.
qreal hubWidth(QWidget *hub, const QString &s)
{
    // Pixels become twips through the screen's resolution: at 96 dpi one pixel is 15 twips. The
    // result therefore depends on the machine, which is why the tests compare against it instead
    // of fixed cut texts.
    return QFontMetricsF(hub->font(), hub).horizontalAdvance(s) * 1440.0 / hub->logicalDpiX();
}

} // namespace

// Qt Test runs the private slots in their declared order. A slot ending in _data is not a test
// itself; it fills the table from which the test of the same name fetches its values, once per
// row.
class TestListPrint : public QObject {
    Q_OBJECT
private slots:
    void pageCounts_data();
    void pageCounts();
    void pageLayout_data();
    void pageLayout();
    void fieldsAreCutToTheirColumns_data();
    void fieldsAreCutToTheirColumns();
    void caseListPrintsItsFourFields();
    void filteredListPrintsItsRowsInOrder();
    void headingsFollowTheLanguage();
    void noPrinterInstalled();
    void cancellingTheDialogPrintsNothing();
    void failuresPrintNothing_data();
    void failuresPrintNothing();
};

void TestListPrint::pageCounts_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("perPage");
    // A page holds 65 rows. The counts sit on both sides of each page break: 65 and 130 must not
    // open a further page, while 66 and 131 must open one for a single row.
    QTest::newRow("one row") << 1 << QList<int>{1};
    QTest::newRow("a full page") << 65 << QList<int>{65};
    QTest::newRow("one row over") << 66 << QList<int>{65, 1};
    QTest::newRow("two full pages") << 130 << QList<int>{65, 65};
    QTest::newRow("a third page") << 131 << QList<int>{65, 65, 1};
}

// Every page has its heading and its footer with the page total; no page is empty.
void TestListPrint::pageCounts()
{
    QFETCH(int, rows);
    QFETCH(QList<int>, perPage);
    PrintOffice office;
    office.addClients(rows);
    office.start();
    office.open(1);
    office.print();

    QVERIFY(office.boxes.shown.isEmpty());
    QCOMPARE(office.printers.dialogs, QStringList{"Ügyféllista"});
    const ui::PrintedDocument &d = office.document();
    QCOMPARE(d.pages.size(), perPage.size());
    // Counts on across the pages, so a row lost, repeated or swapped at a page break shows up as a
    // wrong name.
    int next = 1;
    for (int p = 0; p < perPage.size(); ++p) {
        QVERIFY(texts(d, p).contains("Ügyféllista"));
        QVERIFY(texts(d, p).contains("Dátum: 2026.12.19"));
        QCOMPARE(d.pages[p].lines.size(), 2);
        // The page number comes first, then the total, with the blanks as printed: the second of
        // three pages reads " 2  /  3 ".
        QCOMPARE(footerOf(d, p), QStringLiteral(" %1  /  %2 ").arg(p + 1).arg(perPage.size()));
        const QList<PrintedLine> lines = rowsOf(d, p);
        QCOMPARE(lines.size(), perPage[p]);
        for (const PrintedLine &l : lines)
            QCOMPARE(l.texts.first(), PrintOffice::name(next++));
    }
    QCOMPARE(next, rows + 1);
}

void TestListPrint::pageLayout_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSizeF>("paper");
    QTest::addColumn<QList<qreal>>("columns");
    QTest::addColumn<QStringList>("headings");
    QTest::newRow("clients on A4") << 1 << kA4 << QList<qreal>{100, 3500, 4250, 8100}
                                   << QStringList{"Név", "IRSZ", "Helység", "Utca"};
    QTest::newRow("cases on A4") << 2 << kA4 << QList<qreal>{100, 1150, 4550, 7600}
                                 << QStringList{"Ügyszám", "Ügyfél", "Ügytípus", "Ellenfél"};
    // The columns stay where they are on the wider paper; only positions derived from the page's
    // width and height move, such as the title, the date, the footer and the ends of the rules.
    QTest::newRow("clients on letter, landscape") << 1 << kLetterLandscape << QList<qreal>{100, 3500, 4250, 8100}
                                                  << QStringList{"Név", "IRSZ", "Helység", "Utca"};
}

// Title, date, headings, rules, rows and footer where the page geometry puts them,
// each in its font; rows one height of the row font apart.
void TestListPrint::pageLayout()
{
    QFETCH(int, mode);
    QFETCH(QSizeF, paper);
    QFETCH(QList<qreal>, columns);
    QFETCH(QStringList, headings);
    PrintOffice office;
    const qint64 client = office.addClient({"Kiss Anna", "1011", "Budapest", "Fő utca 1."});
    office.addCase("1/2020", client, "Polgári", "Nagy Béla");
    office.addCase("2/2020", client, "Büntető", "Tóth Ede");
    // The two cases already give the case list two rows. The client list needs a second client,
    // since the distance between rows can only be measured with two.
    if (mode == 1)
        office.addClient({"Kiss Béla", "1012", "Budapest", "Fő utca 2."});
    office.printers.paper = paper;
    office.start();
    office.open(mode);
    office.print();

    const ui::PrintedDocument &d = office.document();
    QCOMPARE(d.pages.size(), 1);
    const qreal w = paper.width(), h = paper.height();
    // On A4 the middle is 5953, so the title is expected at x 4953 and the date at 9953.
    const ui::PageText *title = textAt(d, 0, 200, w / 2 - 1000);
    QVERIFY(title);
    QCOMPARE(title->text, mode == 1 ? QString("Ügyféllista") : QString("Ügyek listája"));
    QCOMPARE(fontOf(d, *title).pointSizeF(), 14.0);
    QVERIFY(!fontOf(d, *title).bold());
    const ui::PageText *date = textAt(d, 0, 200, w / 2 + 4000);
    QVERIFY(date);
    QCOMPARE(date->text, QString("Dátum: 2026.12.19"));
    QCOMPARE(fontOf(d, *date).pointSizeF(), 8.0);
    QVERIFY(fontOf(d, *date).bold());
    for (int i = 0; i < 4; ++i) {
        const ui::PageText *heading = textAt(d, 0, 600, columns[i]);
        QVERIFY2(heading, qPrintable(headings[i]));
        QCOMPARE(heading->text, headings[i]);
        QCOMPARE(fontOf(d, *heading).pointSizeF(), 8.0);
        QVERIFY(fontOf(d, *heading).bold());
    }
    QCOMPARE(d.pages[0].lines.size(), 2);
    QCOMPARE(d.pages[0].lines[0].from, QPointF(100, 800));
    QCOMPARE(d.pages[0].lines[0].to, QPointF(w - 100, 800));
    QCOMPARE(d.pages[0].lines[1].from, QPointF(100, h - 600));
    QCOMPARE(d.pages[0].lines[1].to, QPointF(w - 100, h - 600));

    const QList<PrintedLine> rows = rowsOf(d, 0);
    QCOMPARE(rows.size(), 2);
    // Takes the family from the document itself and sets only size and weight, so the expected row
    // height follows whatever font is in use on the machine.
    QFont rowFont = office.printers.printed.first().fonts.first();
    rowFont.setPointSizeF(10);
    rowFont.setBold(false);
    QCOMPARE(rows[0].y, 900.0);
    QCOMPARE(rows[1].y, 900.0 + heightAtTwips(rowFont));
    QCOMPARE(rows[0].xs, columns);
    QCOMPARE(rows[0].texts, mode == 1 ? QStringList({"Kiss Anna", "1011", "Budapest", "Fő utca 1."})
                                      : QStringList({"1/2020", "Kiss Anna", "Polgári", "Nagy Béla"}));
    const ui::PageText *footer = textAt(d, 0, h - 300, w / 2 - 500);
    QVERIFY(footer);
    QCOMPARE(footer->text, QString(" 1  /  1 "));
    QCOMPARE(fontOf(d, *footer).pointSizeF(), 10.0);
    QVERIFY(!fontOf(d, *footer).bold());
}

void TestListPrint::fieldsAreCutToTheirColumns_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("width"); // 0: never cut
    const QString wide = QString("Weöres és Wass Ügyvédi Iroda Wágner Wilhelmina");
    // Each limit is 50 twips less than the distance to the next column: 3500 - 100 leaves 3350 for
    // the name, 4250 - 3500 leaves 700 for the postal code, and 8100 - 4250 leaves 3800 for the
    // place.
    QTest::newRow("name, short") << 0 << QString("Kiss Anna") << 3350;
    QTest::newRow("name, too wide") << 0 << wide << 3350;
    QTest::newRow("postal code, too wide") << 1 << QString("H-1011-BUD") << 700;
    QTest::newRow("place, too wide") << 2 << wide << 3800;
    QTest::newRow("street, never cut") << 3 << QString(50, QChar('W')) << 0;
    // Each control character becomes one blank, so the tab gives one and the carriage return with
    // line feed gives two.
    QTest::newRow("a tab and a line break print as blanks") << 3 << QString("Fő utca\t1.\r\n2. em.") << 0;
}

// The first three fields are cut from the end by their width in the hub's own font,
// whole characters at a time; the fourth is printed whole. A Null field is a blank.
void TestListPrint::fieldsAreCutToTheirColumns()
{
    QFETCH(int, column);
    QFETCH(QString, value);
    QFETCH(int, width);
    PrintOffice office;
    QVariantList values{"Kiss Anna", "1011", "Budapest", "Fő utca 1."};
    values[column] = value;
    office.addClient(values);
    // This client is added second and its name also sorts after the names under test, so the row
    // being checked is the first one.
    office.addClient({"Zsolt Béla", QVariant(), QVariant(), QVariant()});
    office.start();
    office.open(1);
    office.print();

    const QList<PrintedLine> rows = rowsOf(office.document(), 0);
    QCOMPARE(rows.size(), 2);
    const QString printed = rows[0].texts[column];
    if (width == 0) {
        QString blanked = value;
        blanked.replace(QRegularExpression("[\\t\\r\\n]"), " ");
        QCOMPARE(printed, blanked);
    } else {
        QVERIFY(value.startsWith(printed));
        QVERIFY(hubWidth(office.hub(), printed) <= width);
        // A cut text must also be as long as possible: it ends between two graphemes, and adding
        // the next grapheme would exceed the width. Without this check an empty string would pass.
        if (printed != value) {
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, value);
            graphemes.setPosition(printed.size());
            QVERIFY2(graphemes.isAtBoundary(), "a character was split");
            const qsizetype next = graphemes.toNextBoundary();
            QVERIFY(hubWidth(office.hub(), value.left(next)) > width);
        }
    }
    // A Null field still prints a text, a single blank, so each row has four texts and the column
    // number can serve as an index.
    QCOMPARE(rows[1].texts, QStringList({"Zsolt Béla", " ", " ", " "}));
}

// A case type wider than its column ends before the opponent's column begins.
void TestListPrint::caseListPrintsItsFourFields()
{
    PrintOffice office;
    const qint64 client = office.addClient({"Kiss Anna", "1011", "Budapest", "Fő utca 1."});
    const QString type = "Közigazgatási nemperes eljárás felülvizsgálata";
    // Added before 2/2019, and "10" also comes before "2" as plain text, yet 2/2019 is expected
    // first. Neither the order of adding nor a plain text sort would pass.
    office.addCase("10/2019", client, type, QVariant());
    office.addCase("2/2019", client, QVariant(), "Nagy Béla");
    // No client has this number, and only two rows are expected below: a case without its client
    // does not appear in the list.
    office.addCase("3/2019", 999999, "Polgári", "Nincs ügyfele");
    office.start();
    office.open(2);
    office.print();

    const QList<PrintedLine> rows = rowsOf(office.document(), 0);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].texts, QStringList({"2/2019", "Kiss Anna", " ", "Nagy Béla"}));
    QCOMPARE(rows[1].texts.mid(0, 2), QStringList({"10/2019", "Kiss Anna"}));
    QCOMPARE(rows[1].texts[3], QString(" "));
    const QString cut = rows[1].texts[2];
    QVERIFY(cut.size() < type.size() && type.startsWith(cut));
    // The text starts at 4550 and the next column at 7600, so the cut type must be narrower than
    // 3050 twips in the hub's font.
    QVERIFY(rows[1].xs[2] + hubWidth(office.hub(), cut) < rows[1].xs[3]);
}

// The list as the hub shows it: its search, with the typed text as a bound value.
void TestListPrint::filteredListPrintsItsRowsInOrder()
{
    PrintOffice office;
    office.addClients(70);
    office.addClient({"O'Brien; DROP TABLE ugyfelek", "1011", "Dublin", "O'Connell St."});
    office.start();
    office.open(1);
    auto *ker1 = office.hub()->findChild<QLineEdit *>("ker1");
    // Matches clients 60 to 69 of the 70, but not client 6.
    ker1->setText("ügyfél 006");
    // Setting the text is followed by a release of Return without a press, so the search has to
    // respond to the release.
    QTest::keyRelease(ker1, Qt::Key_Return);
    office.print();
    QList<PrintedLine> rows = rowsOf(office.document(), 0);
    QStringList names;
    for (const PrintedLine &l : rows)
        names << l.texts.first();
    QCOMPARE(names,
             QStringList({PrintOffice::name(60), PrintOffice::name(61), PrintOffice::name(62), PrintOffice::name(63),
                          PrintOffice::name(64), PrintOffice::name(65), PrintOffice::name(66), PrintOffice::name(67),
                          PrintOffice::name(68), PrintOffice::name(69)}));

    // Drops the first printout, so the checks below cannot read the earlier list by mistake.
    office.printers.printed.clear();
    // The apostrophe and the semicolon must be searched for as ordinary characters; the one
    // matching client is found only if they reach the query unchanged.
    ker1->setText("O'Brien; DROP");
    QTest::keyRelease(ker1, Qt::Key_Return);
    office.print();
    rows = rowsOf(office.document(), 0);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].texts.first(), QString("O'Brien; DROP TABLE ugyfelek"));
}

// The headings are the label boxes' texts in the user's language; the title stays.
void TestListPrint::headingsFollowTheLanguage()
{
    // Under language 2 the headings are expected in German, while the title remains Hungarian.
    PrintOffice office(2);
    const qint64 client = office.addClient({"Kiss Anna", "1011", "Budapest", "Fő utca 1."});
    office.addCase("1/2020", client, "Polgári", "Nagy Béla");
    office.start();
    office.open(2);
    office.print();
    const ui::PrintedDocument &d = office.document();
    QStringList headings;
    for (qreal x : {100, 1150, 4550, 7600})
        headings << textAt(d, 0, 600, x)->text;
    QCOMPARE(headings, QStringList({"Akten-Nr.", "Mandant", "Aktenart", "Gegner"}));
    // No paper is set in this test, so the position relies on PrintOffice starting with paper as
    // wide as A4.
    QCOMPARE(textAt(d, 0, 200, kA4.width() / 2 - 1000)->text, QString("Ügyek listája"));
}

void TestListPrint::noPrinterInstalled()
{
    PrintOffice office;
    // With rows in the list, the missing printer is the only thing that can stop the printing, and
    // it must do so before the dialog opens.
    office.addClients(3);
    office.printers.hasPrinter = false;
    office.start();
    office.open(1);
    office.print();
    QCOMPARE(office.boxes.shown.size(), 1);
    QCOMPARE(office.boxes.shown[0].style, ui::BoxStyle::Information);
    QCOMPARE(office.boxes.shown[0].text, QString("nincs nyomtató telepítve"));
    QVERIFY(office.printers.dialogs.isEmpty());
    QVERIFY(office.printers.printed.isEmpty());
}

void TestListPrint::cancellingTheDialogPrintsNothing()
{
    PrintOffice office;
    office.addClients(3);
    office.printers.accept = false;
    office.start();
    office.open(1);
    office.print();
    QCOMPARE(office.printers.dialogs.size(), 1);
    QVERIFY(office.printers.printed.isEmpty());
    // Cancelling is the user's choice and not a failure, so no message follows it.
    QVERIFY(office.boxes.shown.isEmpty());
}

void TestListPrint::failuresPrintNothing_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("dialogShown");
    QTest::newRow("an empty list") << "empty" << false;
    QTest::newRow("the query fails") << "query" << false;
    QTest::newRow("the printer fails on the third page") << "printer" << true;
}

// Any failure ends the printing with "nyomhiba" and nothing of the document printed;
// the rows are read before the printer dialog, so a failing list never shows it.
void TestListPrint::failuresPrintNothing()
{
    QFETCH(QString, failure);
    QFETCH(bool, dialogShown);
    PrintOffice office;
    if (failure != "empty")
        office.addClients(140);
    // 140 clients make pages of 65, 65 and 10 rows, so the failure strikes on the last page after
    // two have succeeded. The other two cases end before any page is begun and never reach it.
    office.printers.failAtPage = 3;
    office.start();
    office.open(1);
    // The table is renamed only after the list has been opened, so opening succeeds and it is the
    // reading of the rows for printing that fails.
    if (failure == "query")
        office.direct->execute(db::Query("ALTER TABLE ugyfelek RENAME TO ugyfelek_regi"));
    office.print();
    // Comparing the whole list also proves that one message appears and no second one follows it.
    QCOMPARE(office.boxes.texts(), QStringList{core::uzenet(office.program(), "nyomhiba")});
    QCOMPARE(office.boxes.shown[0].style, ui::BoxStyle::Information);
    QCOMPARE(office.printers.dialogs.size(), dialogShown ? 1 : 0);
    QVERIFY(office.printers.printed.isEmpty());
}

// Supplies main() with the application object that the hub's widgets need. The moc file is
// included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestListPrint)
#include "tst_listprint.moc"

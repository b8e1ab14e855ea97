/*
 * Tests the filling of window captions and the lookup of messages in three languages, along with
 * the caption row key, the contents of a new office and the look of message boxes. A caption test
 * writes texts into the felirat table with SQL, sets the language in the program state, lets
 * core::felirattolt fill a window and reads the controls back by object name. Message tests go the
 * same way through uzenetek and core::uzenet. Each test that needs an office builds its own, and
 * the language has to be set before the call that uses it.
 */
#include "Captions.h"
#include "DatabaseOpen.h"
#include "OfficeSchema.h"
#include "Form.h"
#include "TestOffice.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using test::TestOffice;

namespace {

// A window of the given name with label boxes sz1..sz3 and buttons g1..g3.
struct Window {
    // Parent of all the controls, so they are deleted with it and must not be deleted separately.
    QWidget w;
    explicit Window(const QString &name)
    {
        // The object name is what the caption code goes by: captionRowKey turns it into the key of
        // a felirat row.
        w.setObjectName(name);
        // The "design" texts differ per control, so a check can tell an untouched caption from a
        // loaded one.
        for (int n = 1; n <= 3; ++n) {
            auto *l = new QLabel(QStringLiteral("design sz%1").arg(n), &w);
            l->setObjectName(QStringLiteral("sz%1").arg(n));
            auto *b = new QPushButton(QStringLiteral("design g%1").arg(n), &w);
            b->setObjectName(QStringLiteral("g%1").arg(n));
        }
    }
    // findChild gives null for an unknown name, so pass only names of controls the window has.
    QString text(const QString &control) const { return ui::controlText(w.findChild<QWidget *>(control)); }
    void addBox(const QString &name, const QString &text)
    {
        auto *e = new QLineEdit(text, &w);
        e->setObjectName(name);
    }
};

// An office whose database is already open. A failed open ends the whole run through qFatal,
// because a constructor cannot report a failed check.
struct OpenOffice : TestOffice {
    OpenOffice()
    {
        if (core::adatmegnyit(program()) != core::OpenResult::Opened)
            qFatal("the test office does not open");
    }
    // Values in p are bound to the ? marks of s, in order.
    void sql(const QString &s, const QVariantList &p = {}) { program().database()->execute(db::Query(s, p)); }
    // Takes the number unchecked, which lets tests set languages such as 0 and 4. Captions already
    // on a window change only when felirattolt is called again.
    void setLanguage(int l) { program().state().aktnyelv = l; }
};

} // namespace

// Qt Test runs the private slots and pairs them by name: rowKey_data fills a table, then rowKey
// runs once for each of its rows. Renaming one of a pair means renaming the other.
class TestCaptions : public QObject {
    Q_OBJECT
private slots:
    void captionsInEachLanguage_data();
    void captionsInEachLanguage();
    void rowKey_data();
    void rowKey();
    void nullKeepsTheLastCaptionEmptyBlanks();
    void nothingChangesWithoutRowOrLanguage();
    void skipsWhatItCannotSet();
    void messages_data();
    void messages();
    void messagesWithoutDatabase();
    void newOfficeHasEveryWindowAndMessage();
    void boxStyles_data();
    void boxStyles();
};

void TestCaptions::captionsInEachLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("g1");
    QTest::newRow("Hungarian") << 1 << "Ügyfelek";
    QTest::newRow("German") << 2 << "Kunden";
    QTest::newRow("English") << 3 << "Clients";
}

void TestCaptions::captionsInEachLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, g1);
    OpenOffice office;
    // A column name is the language number followed by the control name, so language 2 takes the
    // caption of g1 from [2g1], "Kunden".
    office.sql("UPDATE felirat SET [1g1]='Ügyfelek', [2g1]='Kunden', [3g1]='Clients' WHERE felirkod='Alap'");
    office.setLanguage(language);
    Window win("Alap");
    core::felirattolt(office.program(), &win.w);
    QCOMPARE(win.text("g1"), g1);
}

void TestCaptions::rowKey_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<QString>("key");
    QTest::newRow("hub, clients") << "Keres" << "tipus" << "1" << "Keres";
    QTest::newRow("hub, cases") << "Keres" << "tipus" << "2" << "keres2";
    // The leading blank shows that the box is compared by numeric value, not as text.
    QTest::newRow("hub, cases read as a number") << "Keres" << "tipus" << " 2" << "keres2";
    QTest::newRow("list editor, countries") << "Egyebadat" << "hivo" << "1" << "orszag";
    QTest::newRow("list editor, case types") << "Egyebadat" << "hivo" << "2" << "tipus";
    QTest::newRow("list editor, lawyers") << "Egyebadat" << "hivo" << "3" << "ugyved";
    // Only the whole values 1 to 3 pick another row; 31 is not taken for a 3 and the window name
    // stays the key.
    QTest::newRow("list editor from the case window") << "Egyebadat" << "hivo" << "31" << "Egyebadat";
    QTest::newRow("other window") << "Ugyek" << "hivo" << "3" << "Ugyek";
    // With "Keres" the value 2 would give "keres2"; the lower-case name misses that rule and comes
    // back unchanged.
    QTest::newRow("name compared with case") << "keres" << "tipus" << "2" << "keres";
}

void TestCaptions::rowKey()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, boxText);
    QFETCH(QString, key);
    Window win(window);
    win.addBox(box, boxText);
    QCOMPARE(core::captionRowKey(&win.w), key);
}

void TestCaptions::nullKeepsTheLastCaptionEmptyBlanks()
{
    OpenOffice office;
    // Stored as "ugyek": the key index finds it for the window "Ugyek".
    office.sql("DELETE FROM felirat WHERE felirkod='Ugyek'");
    // Columns left out here, such as [1g1], hold Null.
    office.sql("INSERT INTO felirat (felirkod, [1sz1], [2sz1], [1g3], [2g3], [1sz2], [2sz2]) "
               "VALUES ('ugyek', 'Ügyszám', 'Aktenzeichen', 'Mentés', NULL, 'Kezdet', '')");
    Window win("Ugyek");
    // No language is set before this call, so the test relies on a new office starting in language
    // 1.
    core::felirattolt(office.program(), &win.w);
    QCOMPARE(win.text("sz1"), QStringLiteral("Ügyszám"));
    QCOMPARE(win.text("g3"), QStringLiteral("Mentés"));
    QCOMPARE(win.text("g1"), QStringLiteral("design g1")); // Null in language 1 as well
    office.setLanguage(2);
    // The same window is filled again on purpose: only a caption left from the first pass can show
    // that Null keeps it, while sz2 goes from "Kezdet" to blank.
    core::felirattolt(office.program(), &win.w);
    QCOMPARE(win.text("sz1"), QStringLiteral("Aktenzeichen"));
    QCOMPARE(win.text("g3"), QStringLiteral("Mentés")); // Null: keeps its language-1 caption
    QCOMPARE(win.text("sz2"), QString());               // empty text blanks it
}

void TestCaptions::nothingChangesWithoutRowOrLanguage()
{
    OpenOffice office;
    Window unknown("Ismeretlen");
    core::felirattolt(office.program(), &unknown.w);
    QCOMPARE(unknown.text("sz1"), QStringLiteral("design sz1"));

    // With a language-1 caption stored, an unchanged g1 below shows that language 4 does not fall
    // back to language 1.
    office.sql("UPDATE felirat SET [1g1]='Ügyfelek' WHERE felirkod='Alap'");
    office.setLanguage(4);
    Window win("Alap");
    core::felirattolt(office.program(), &win.w);
    QCOMPARE(win.text("g1"), QStringLiteral("design g1"));
    QCOMPARE(core::uzenet(office.program(), "nincsjog"), QString());

    // Back to a valid language, so that the dropped table is the only reason left for g1 to stay
    // as it was.
    office.setLanguage(1);
    office.sql("DROP TABLE felirat");
    core::felirattolt(office.program(), &win.w); // a table that cannot be read: nothing happens
    QCOMPARE(win.text("g1"), QStringLiteral("design g1"));
}

void TestCaptions::skipsWhatItCannotSet()
{
    OpenOffice office;
    // The window below has no sz2, and its sz1 takes no text; g2 and sz3 must still get their
    // captions.
    office.sql("UPDATE felirat SET [1sz1]='egy', [1sz2]='kettő', [1g2]='gomb', [1sz3]='három' WHERE felirkod='Alap'");
    QWidget w;
    w.setObjectName("Alap");
    auto *opt = new QRadioButton("design", &w);
    // A radio button under a g name is filled like a push button.
    opt->setObjectName("g2");
    auto *plain = new QWidget(&w); // a control that takes no text
    plain->setObjectName("sz1");
    auto *l3 = new QLabel("design", &w);
    l3->setObjectName("sz3");
    core::felirattolt(office.program(), &w);
    QCOMPARE(opt->text(), QStringLiteral("gomb"));
    QCOMPARE(l3->text(), QStringLiteral("három"));
}

void TestCaptions::messages_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Hungarian") << "hibasadat" << 1 << "Hibás adat / adatformátum!";
    QTest::newRow("German") << "hibasadat" << 2 << "Falsche Dateiformat";
    QTest::newRow("English") << "hibasadat" << 3 << "Bad Dataformat";
    QTest::newRow("key without regard to case") << "HIBASADAT" << 3 << "Bad Dataformat";
    QTest::newRow("no such key") << "nincsilyen" << 1 << "";
    // Uses the row that messages() inserts. Its language-1 text "van" must not stand in for the
    // missing one. QCOMPARE treats a null and an empty QString as equal.
    QTest::newRow("Null text") << "ures" << 2 << "";
    QTest::newRow("language 0") << "hibasadat" << 0 << "";
}

void TestCaptions::messages()
{
    QFETCH(QString, key);
    QFETCH(int, language);
    QFETCH(QString, expected);
    OpenOffice office;
    office.sql("INSERT INTO uzenetek (uzenkod, uzen1, uzen2) VALUES ('ures', 'van', NULL)");
    office.setLanguage(language);
    QCOMPARE(core::uzenet(office.program(), key), expected);
}

void TestCaptions::messagesWithoutDatabase()
{
    // The plain base class, because it leaves the database unopened. The language is valid, so the
    // empty result comes from the missing database alone.
    TestOffice office;
    office.program().state().aktnyelv = 1;
    QCOMPARE(core::uzenet(office.program(), "nincsmeg"), QString());
}

void TestCaptions::newOfficeHasEveryWindowAndMessage()
{
    OpenOffice office;
    db::Database &d = *office.program().database();
    // Holds row keys rather than just window names: keres2, orszag, tipus and ugyved are the ones
    // captionRowKey derives from a box.
    const QStringList keys{"Alap", "Login", "users", "param", "Keres", "keres2", "Ugyfelek", "Ugyek",
                           "orszag", "tipus", "ugyved", "Egyebadat", "irszam", "Partnerek"};
    for (const QString &k : keys) {
        const auto r = d.select(db::Query("SELECT [1g1], [2g1], [3g1], [1sz1], [2sz1], [3sz1] FROM felirat WHERE felirkod = ?", {k}));
        // Checks that there is exactly one row per key; the captions in it may be Null.
        QVERIFY2(r.rows.size() == 1, qPrintable(k));
    }
    const QStringList messages{"nincsjog", "kilep", "nincs", "rjelszo", "nincsmeg", "torol", "nemtorol", "ments",
                               "nincsorsz", "nyomhiba", "kotelezo", "nincsugyf", "vanmar", "hibasadat", "nincsujat",
                               "telefon", "backup1", "backup2", "backupOK", "RestoreH", "RestoreK", "RestoreOK"};
    for (const QString &m : messages)
        for (int l = 1; l <= 3; ++l) {
            office.setLanguage(l);
            QVERIFY2(!core::uzenet(office.program(), m).isEmpty(), qPrintable(m));
        }
    // Equals the length of the list above, so a message added to the office but not to the list
    // fails here. Change both together.
    QCOMPARE(d.select(db::Query("SELECT count(*) FROM uzenetek")).rows.first().value(0).toInt(), 22);
    QCOMPARE(d.select(db::Query("SELECT nyelvnev FROM nyelvek ORDER BY nyelvkod")).rows.size(), 3);
    QCOMPARE(d.select(db::Query("SELECT count(*) FROM felhasznalo")).rows.first().value(0).toInt(), 0);
    // Every table with its keys, so the open's upgrade has nothing to do.
    for (const core::TableDef &t : core::officeTables())
        for (const db::IndexDef &i : t.indexes)
            QCOMPARE(d.index(t.name, i.name).columns, i.columns);
}

void TestCaptions::boxStyles_data()
{
    // Enums travel as int, which Qt Test can store and print without registering a type.
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("yesNo");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("icon");
    using I = ui::BoxLook::Icon;
    QTest::newRow("information") << int(ui::BoxStyle::Information) << "Kalvora" << false << int(ui::Answer::Ok) << int(I::None);
    // Where a box asks yes or no, the default is No, except for the restore box, which defaults to
    // Yes.
    QTest::newRow("confirmation") << int(ui::BoxStyle::Confirmation) << "" << true << int(ui::Answer::No) << int(I::Critical);
    QTest::newRow("quit") << int(ui::BoxStyle::Quit) << "EXIT" << true << int(ui::Answer::No) << int(I::Critical);
    QTest::newRow("restore") << int(ui::BoxStyle::Restore) << "Kalvora" << true << int(ui::Answer::Yes) << int(I::Exclamation);
    QTest::newRow("date refusal") << int(ui::BoxStyle::DateRefusal) << "" << false << int(ui::Answer::Ok) << int(I::Critical);
    QTest::newRow("error report") << int(ui::BoxStyle::ErrorReport) << "Kalvora" << false << int(ui::Answer::Ok) << int(I::None);
}

void TestCaptions::boxStyles()
{
    QFETCH(int, style);
    QFETCH(QString, title);
    QFETCH(bool, yesNo);
    QFETCH(int, answer);
    QFETCH(int, icon);
    const ui::BoxLook look = ui::boxLook(ui::BoxStyle(style));
    QCOMPARE(look.title, title);
    QCOMPARE(look.yesNo, yesNo);
    QCOMPARE(int(look.defaultAnswer), answer);
    QCOMPARE(int(look.icon), icon);
}

int main(int argc, char **argv)
{
    // Must exist before any QWidget is created, and so before the tests run.
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName("Kalvora");
    TestCaptions t;
    // Returns 0 when all tests pass. The arguments can pick a single test or row, such as
    // messages:German.
    return QTest::qExec(&t, argc, argv);
}
#include "tst_captions.moc"

#include "Alap.h"
#include "BoxText.h"
#include "ClientOffice.h"
#include "Contacts.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QMdiArea>
#include <QVBoxLayout>

using test::ClientOffice;

namespace {

// The order matters: lockedBoxes() reports in it, so comparing with the whole list means that
// every box is locked, and fillShowsTheClient() lists its expected values in it.
const QStringList kDataBoxes{"nev1", "nev2", "orszag", "hely", "utca", "irsz", "tel1",
                             "tel2", "fax", "email", "anyja", "szemszam", "adoszam", "cegszam"};

struct Office : ClientOffice {
    // The window must be open and the name must be that of a line edit or of the lockable country
    // box, since the result of the cast is used unchecked.
    bool locked(const QString &name)
    {
        QWidget *w = window()->findChild<QWidget *>(name);
        // The country box is a combo box with a lock of its own; the other data boxes are line
        // edits, where locked means read-only.
        if (auto *c = qobject_cast<core::LockableComboBox *>(w))
            return c->isLocked();
        return qobject_cast<QLineEdit *>(w)->isReadOnly();
    }
    QStringList lockedBoxes()
    {
        QStringList out;
        for (const QString &b : kDataBoxes)
            if (locked(b))
                out << b;
        return out;
    }
    QString text(const QString &name) { return ui::controlText(window()->findChild<QWidget *>(name)); }
    QString boxText(const QString &name)
    {
        // The country is read as the text standing in the combo box, which may be typed text that
        // is not in its list.
        if (name == QLatin1String("orszag"))
            return orszag()->currentText();
        return text(name);
    }
    // The enabled and visible state of g3 ... g6: "E" enabled, "d" disabled, "-" hidden.
    QString buttons()
    {
        // One letter for each button in the order g3, g4, g5, g6. "EEdE" is the view state, with
        // the save button off; "ddEd" is an edit in progress, where saving is all these four
        // offer.
        QString out;
        for (const char *b : {"g3", "g4", "g5", "g6"}) {
            QPushButton *p = button(b);
            // Hidden is asked first, so a hidden button gives "-" whether or not it is enabled.
            out += p->isHidden() ? QLatin1Char('-') : p->isEnabled() ? QLatin1Char('E') : QLatin1Char('d');
        }
        return out;
    }
    // Gives an empty text when neither option is chosen, as after starting a new client or after a
    // delete.
    QString chosen()
    {
        if (box<QRadioButton>("g1")->isChecked())
            return QStringLiteral("g1");
        return box<QRadioButton>("g2")->isChecked() ? QStringLiteral("g2") : QString();
    }
    void retype(const char *name, const QString &text)
    {
        QLineEdit *e = box(name);
        focus(e);
        // With everything selected the first key replaces the old text. The text goes in as key
        // strokes, so the box's own limits and locks apply to it.
        e->selectAll();
        keys(e, text);
    }
    // Makes the database refuse one kind of change to the clients: event is INSERT, UPDATE or
    // DELETE. It becomes part of the trigger's name too, readonly_INSERT for example, by which the
    // trigger can be dropped again.
    void trigger(const char *event)
    {
        db().execute(db::Query(QStringLiteral("CREATE TRIGGER readonly_%1 BEFORE %1 ON ugyfelek BEGIN "
                                              "SELECT RAISE(ABORT, 'ugyfelek is read-only'); END")
                                   .arg(QString::fromLatin1(event))));
    }
    bool activeIs(QWidget *w)
    {
        QMdiSubWindow *sub = frame.area()->activeSubWindow();
        // The active window must also be visible, since a hidden one does not stand before the
        // user.
        return sub && sub->widget() == w && sub->isVisible();
    }
    QString log() { return QString::fromUtf8(test::readFile(programFolder() + QStringLiteral("/hiba.txt"))); }
};

// Stands in for the case window: its "+" asks the client window for a new client, and it
// takes the client handed back into its own boxes.
class CaseWindow : public ui::Form {
    Q_OBJECT
public:
    explicit CaseWindow(core::Frame &frame) : ui::Form(QStringLiteral("Ugyek")), m_frame(frame)
    {
        auto *l = new QVBoxLayout(this);
        ugyfelkod->setObjectName(QStringLiteral("ugyfelkod"));
        // The key is kept out of sight but still holds what the client window handed back.
        ugyfelkod->hide();
        ugyfelnev->setObjectName(QStringLiteral("ugyfelnev"));
        ugyfelnev->setEditable(true);
        ugytipus->setObjectName(QStringLiteral("ugytipus"));
        ugytipus->setEditable(true);
        l->addWidget(ugyfelnev);
        l->addWidget(ugytipus);
        resize(300, 120);
    }
    void plus(const QString &mugyfelnev)
    {
        auto *client = m_frame.window<cases::Ugyfelek>(QStringLiteral("Ugyfelek"));
        // The same client window can be asked for again, and a second plain connection would make
        // each save call take() twice. The unique connection keeps it at one call.
        connect(client, &cases::Ugyfelek::clientSaved, this, &CaseWindow::take, Qt::UniqueConnection);
        m_frame.showWindow(client);
        // The caller is set before the new client is started, so the window can set itself up for
        // handing a client back.
        client->setHivo(QStringLiteral("3"));
        client->ujugyfel();
        // Comes after ujugyfel(), because starting a new client empties the boxes and would wipe
        // the name.
        ui::putText(client->findChild<QLineEdit *>(QStringLiteral("nev1")), mugyfelnev);
    }
    void take(const QString &ukod, const QString &nev)
    {
        ugyfelkod->setText(ukod);
        ugyfelnev->setEditText(nev);
        // Counts the signals received, so a test can tell a client handed back twice from one
        // handed back once.
        ++handedBack;
    }
    // These are built before the constructor's body runs, which is why the body can name them and
    // put them in the layout at once. The window is their parent and deletes them.
    QLineEdit *ugyfelkod = new QLineEdit(this);
    QComboBox *ugyfelnev = new QComboBox(this);
    QComboBox *ugytipus = new QComboBox(this);
    int handedBack = 0;

private:
    core::Frame &m_frame;
};

struct CaseOffice : Office {
    CaseWindow *caseWindow;
    CaseOffice()
    {
        // The frame has to know how to build the window before it is asked for one by that name.
        frame.registerWindow(QStringLiteral("Ugyek"), [](core::Program &, core::Frame &f) -> QWidget * { return new CaseWindow(f); });
        caseWindow = frame.window<CaseWindow>(QStringLiteral("Ugyek"));
        frame.showWindow(caseWindow);
    }
};

} // namespace

// Qt Test runs these slots in the order declared, and calls a slot ending in _data first to fill
// the table for the test of the same name.
class TestUgyfelek : public QObject {
    Q_OBJECT
private slots:
    void designState();
    void hubAndClientStandByTheScreen();
    void countryListOnceAtEveryActivation();
    void fillShowsTheClient_data();
    void fillShowsTheClient();
    void fillOfAKeyNobodyHas();
    void newClientDefaultsAndState();
    void modifySavesWithoutDefaultCountry();
    void newSaveModifySaveOutsideTheList();
    void newSaveDeleteDeletesTheNewClient();
    void deleteWithAndWithoutCases();
    void modifyAfterDeleteWritesNothing();
    void twoWorkstationsKeepEachOthersChanges();
    void refusedRights_data();
    void refusedRights();
    void closing_data();
    void closing();
    void optionInViewModeStoresNothing();
    void caseWindowAsksForAClient();
    void caseWindowClosesWithoutSaving();
    void databaseErrorKeepsTheEdit_data();
    void databaseErrorKeepsTheEdit();
    void tooLongValueIsRefused();
    void errorsInTheUsersLanguage_data();
    void errorsInTheUsersLanguage();
    void hostileTextsAreStoredAsTyped_data();
    void hostileTextsAreStoredAsTyped();
    void pasteStopsAtTheColumnSize();
    void contactButtonsPassTheBoxes_data();
    void contactButtonsPassTheBoxes();
};

void TestUgyfelek::designState()
{
    Office o;
    const qint64 ukod = o.addClient("Kiss Anna");
    cases::Ugyfelek *w = o.openClient(ukod);
    // A client opened for viewing has every data box locked, and hivo stays empty until an edit
    // starts.
    QCOMPARE(o.lockedBoxes(), kDataBoxes);
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
    QVERIFY(o.button("g7")->isEnabled());
    for (const char *hidden : {"ukod", "hivo", "helylista1"})
        QVERIFY2(o.box<QWidget>(hidden)->isHidden(), hidden);
    QCOMPARE(w->hivo(), QString());
    QCOMPARE(o.text("sz1"), QStringLiteral("Ügyfelek"));
    QCOMPARE(o.text("sz15"), QStringLiteral("Cégjegyzékszám:"));
    QCOMPARE(o.text("g2"), QStringLiteral("Magánszemély"));
    QCOMPARE(w->palette().color(QPalette::Window), QColor(255, 128, 0));
    // The frame puts each window inside a subwindow, so the missing title bar and border are a
    // matter of the parent, not of the form.
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    QVERIFY(sub->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(o.activeIs(w));
    QCOMPARE(QApplication::focusWidget(), o.box("nev1"));

    // The tab order, the label boxes left out and the hidden pick list skipped; the option
    // group is one stop, at its chosen option.
    QStringList order{"nev1"};
    // There are 22 stops, so 24 steps go once round and three stops into the next round, which
    // shows that the order closes on itself. The save button g5 is missing because it is disabled
    // while viewing.
    for (int i = 0; i < 24; ++i) {
        o.tab();
        order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{"nev1", "nev2", "orszag", "irsz", "hely", "utca", "tel1", "tel2", "fax", "email", "g2",
                                 "anyja", "szemszam", "adoszam", "cegszam", "g3", "g4", "g6", "g7", "Tg1", "Tg2", "em1",
                                 "nev1", "nev2", "orszag"}));
}

// Both are placed by the screen's size, a little above its middle, not by the frame's area.
void TestUgyfelek::hubAndClientStandByTheScreen()
{
    Office o;
    o.frame.resize(1100, 760); // larger than the test screen: the two placements differ
    auto *hub = o.frame.window<cases::Keres>(QStringLiteral("Keres"));
    ui::setControlText(ui::control(hub, QStringLiteral("tipus")), QStringLiteral("1"));
    o.frame.showWindow(hub);
    cases::Ugyfelek *client = o.openClient(o.addClient("Kiss Anna"));
    const QSize screen = client->screen()->geometry().size();
    QVERIFY(o.frame.area()->size() != screen);
    for (QWidget *w : {static_cast<QWidget *>(hub), static_cast<QWidget *>(client)}) {
        // Position and size are those of the subwindow around the form, which must fit the form
        // exactly.
        QWidget *sub = w->parentWidget();
        QCOMPARE(sub->size(), w->size());
        // Across, the window is centred. Down, its height is divided by 1.8 instead of 2: a window
        // 360 high starts 200 above the middle of the screen, not 180, so it stands 20 higher than
        // centred.
        const QPoint expected(qRound(screen.width() / 2.0 - w->width() / 2.0), qRound(screen.height() / 2.0 - w->height() / 1.8));
        // A window larger than the screen would get a negative position; it is held at 0 so that
        // its top left corner stays in reach.
        QCOMPARE(sub->pos(), QPoint(std::max(0, expected.x()), std::max(0, expected.y())));
    }
}

void TestUgyfelek::countryListOnceAtEveryActivation()
{
    Office o;
    o.addCountries({"Németország", "Ausztria", "Magyarország"});
    o.openNew();
    // A country that is not in the list, to see that filling the list anew leaves typed text
    // alone.
    o.type(o.orszag(), "Sehol");
    // Several activations in a row, as a list that was appended to instead of replaced would now
    // hold each country more than once.
    for (int i = 0; i < 3; ++i) {
        o.frame.showMainMenu();
        o.frame.showWindow(o.window());
    }
    // Added while the window is already open: the next activation has to bring it in, in its
    // alphabetical place.
    o.addCountries({"Csehország"});
    o.frame.showMainMenu();
    o.frame.showWindow(o.window());
    QStringList items;
    for (int i = 0; i < o.orszag()->count(); ++i)
        items << o.orszag()->itemText(i);
    QCOMPARE(items, (QStringList{"Ausztria", "Csehország", "Magyarország", "Németország"}));
    QCOMPARE(o.orszag()->currentText(), QStringLiteral("Sehol"));
    // No list entry matches the typed text, and none may be selected in its stead.
    QCOMPARE(o.orszag()->currentIndex(), -1);
}

void TestUgyfelek::fillShowsTheClient_data()
{
    QTest::addColumn<QVariant>("ucegprivat");
    QTest::addColumn<QString>("chosen");
    // True is stored as -1, but 1 counts as true as well. False and Null both show the second
    // option.
    QTest::newRow("True") << QVariant(-1) << "g1";
    QTest::newRow("1") << QVariant(1) << "g1";
    QTest::newRow("False") << QVariant(0) << "g2";
    QTest::newRow("Null") << QVariant() << "g2";
}

void TestUgyfelek::fillShowsTheClient()
{
    QFETCH(QVariant, ucegprivat);
    QFETCH(QString, chosen);
    Office o;
    // Shown first, with a second name and an address of its own, so that anything left over from
    // it would be seen after the next fill.
    const qint64 other = o.addClient("Nagy Béla", {{"unev2", "Második"}, {"uemail", "nagy@example.hu"}});
    const qint64 ukod = o.addClient("Kiss Anna",
                                    {{"unev2", QVariant()}, {"uorszag", "Magyarország"}, {"uirsz", "2000"}, {"uhely", "Szentendre"},
                                     {"uutca", "Fő utca 1."}, {"utel1", "06 1 234 5678"}, {"utel2", "06 30 111 2222"},
                                     {"ufax", "06 1 999"}, {"uemail", "kiss.anna@example.hu"}, {"uanyja", "Szabó Mária"},
                                     {"uszemszam", "2-800101-1234"}, {"uadoszam", "8123456789"}, {"ucegszam", ""},
                                     {"ucegprivat", ucegprivat}});
    o.openClient(other);
    o.click("g4"); // modify: the fill must not lock or change the buttons
    o.openClient(ukod);
    const QStringList expected{"Kiss Anna", "", "Magyarország", "Szentendre", "Fő utca 1.", "2000", "06 1 234 5678",
                               "06 30 111 2222", "06 1 999", "kiss.anna@example.hu", "Szabó Mária", "2-800101-1234", "8123456789", ""};
    QStringList shown;
    for (const QString &b : kDataBoxes)
        shown << o.boxText(b);
    QCOMPARE(shown, expected);
    QCOMPARE(o.text("ukod"), QString::number(ukod));
    QCOMPARE(o.chosen(), chosen);
    QCOMPARE(o.lockedBoxes(), QStringList());
    QCOMPARE(o.buttons(), QStringLiteral("dd" "E" "d"));
    // Still the value set by g4, so the fill has not ended the edit.
    QCOMPARE(o.window()->hivo(), QStringLiteral("2"));
    QCOMPARE(QApplication::focusWidget(), o.box("nev1"));
}

void TestUgyfelek::fillOfAKeyNobodyHas()
{
    Office o;
    const qint64 shown = o.addClient("Kiss Anna", {{"uhely", "Szentendre"}});
    o.addClient("Nagy Béla");
    o.openClient(shown);
    // A key well past the two clients just added, so no row is found.
    o.openClient(shown + 100);
    for (const QString &b : kDataBoxes)
        QVERIFY2(o.boxText(b).isEmpty(), qPrintable(b));
    QCOMPARE(o.text("ukod"), QString());
    QCOMPARE(o.chosen(), QString());
    // Delete with no key deletes nobody.
    o.boxes.answers << ui::Answer::Yes;
    // The question is still asked, but with an empty key box the delete finds no row and both
    // clients remain.
    o.click("g6");
    QCOMPARE(o.boxes.texts(), QStringList{o.message("torol")});
    QCOMPARE(o.clientCount(), 2);
    // Cleared so that the count below covers the save alone.
    o.boxes.shown.clear();
    // Modify and save then find nobody: nothing is written, the edit stays.
    o.click("g4");
    o.retype("nev1", "Senki");
    o.click("g5");
    QCOMPARE(o.boxes.shown.size(), 1);
    QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::PlatformError);
    QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
    QCOMPARE(o.row(shown).value("unev1").toString(), QStringLiteral("Kiss Anna"));
    // The save must not fall back to adding a client either: no row carries the typed name.
    QCOMPARE(o.db().select(db::Query("SELECT count(*) FROM ugyfelek WHERE unev1 = 'Senki'")).rows.first().value(0).toInt(), 0);
}

void TestUgyfelek::newClientDefaultsAndState()
{
    Office o;
    // A company from Ausztria is shown first, the opposite of the defaults, so a value carried
    // over into the new client would be caught.
    const qint64 before = o.addClient("Kiss Anna", {{"ucegprivat", -1}, {"uorszag", "Ausztria"}});
    o.openClient(before);
    o.click("g3");
    cases::Ugyfelek *w = o.window();
    QCOMPARE(w->hivo(), QStringLiteral("1"));
    QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
    QCOMPARE(o.lockedBoxes(), QStringList());
    QCOMPARE(o.chosen(), QString());
    QCOMPARE(o.text("ukod"), QString::number(before)); // kept until the save
    QCOMPARE(QApplication::focusWidget(), o.box("nev1"));
    for (const QString &b : kDataBoxes)
        QVERIFY2(o.boxText(b).isEmpty(), qPrintable(b));

    ClientOffice::keys(o.box("nev1"), "Szabó Éva");
    o.click("g5");
    QVERIFY(o.boxes.shown.isEmpty());
    const qint64 ukod = o.text("ukod").toLongLong();
    // The save puts the key of the stored row into the key box, which is what a later modify or
    // delete goes by.
    QVERIFY(ukod > before);
    const QVariantMap row = o.row(ukod);
    QCOMPARE(row.value("unev1").toString(), QStringLiteral("Szabó Éva"));
    // The country was left empty; saving a new client fills in Magyarország, in the row and in the
    // box.
    QCOMPARE(row.value("uorszag").toString(), QStringLiteral("Magyarország"));
    QCOMPARE(o.orszag()->currentText(), QStringLiteral("Magyarország"));
    // Neither option chosen: stored as false, never as Null.
    QVERIFY(!row.value("ucegprivat").isNull());
    QCOMPARE(row.value("ucegprivat").toInt(), 0);
    // An empty box gives an empty text, not Null.
    QVERIFY(!row.value("unev2").isNull());
    QCOMPARE(row.value("unev2").toString(), QString());
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
    // After a save the boxes stay open although the buttons are back in the view state, so typing
    // is possible but belongs to no edit.
    QCOMPARE(o.lockedBoxes(), QStringList());
    QCOMPARE(w->hivo(), QStringLiteral("1"));

    // Typing after the save stores nothing.
    o.retype("nev1", "Más Név");
    QCOMPARE(o.row(ukod).value("unev1").toString(), QStringLiteral("Szabó Éva"));

    // Opened again, any value but True shows "Magánszemély".
    o.openClient(ukod);
    QCOMPARE(o.chosen(), QStringLiteral("g2"));
    QCOMPARE(o.clientCount(), 2);
}

void TestUgyfelek::modifySavesWithoutDefaultCountry()
{
    Office o;
    const qint64 ukod = o.addClient("Kiss Anna", {{"uorszag", "Ausztria"}, {"ucegprivat", 0}});
    o.openClient(ukod);
    o.click("g4");
    QCOMPARE(o.window()->hivo(), QStringLiteral("2"));
    QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
    o.focus(o.orszag());
    // Empties the country on purpose. Saving a modified client keeps it empty, where saving a new
    // one would put in the default.
    o.orszag()->lineEdit()->selectAll();
    QTest::keyClick(o.orszag(), Qt::Key_Delete);
    o.click("g1");
    o.click("g5");
    const QVariantMap row = o.row(ukod);
    QCOMPARE(row.value("uorszag").toString(), QString());
    QVERIFY(row.value("ucegprivat").toBool());
    QCOMPARE(o.orszag()->currentText(), QString());
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
}

// The window's list is the hub's list narrowed to "Kov": the new client is not in it.
void TestUgyfelek::newSaveModifySaveOutsideTheList()
{
    Office o;
    const qint64 kovacs = o.addClient("Kovács Péter", {{"uorszag", ""}, {"uhely", ""}, {"uutca", ""}, {"uirsz", ""}});
    o.addClient("Nagy Béla", {{"uorszag", ""}, {"uhely", ""}, {"uutca", ""}, {"uirsz", ""}});
    o.frame.mainMenu()->press(QStringLiteral("g3"));
    auto *hub = o.frame.window<cases::Keres>(QStringLiteral("Keres"), false);
    QVERIFY(hub && hub->isVisible());
    QLineEdit *ker1 = hub->findChild<QLineEdit *>(QStringLiteral("ker1"));
    QVERIFY(ker1);
    o.focus(ker1);
    // The hub's search text narrows the list to names like Kovács Péter, and g4 then opens the
    // client window from that list.
    ClientOffice::keys(ker1, "Kov");
    QTest::keyClick(ker1, Qt::Key_Return);
    QTest::mouseClick(hub->findChild<QPushButton *>(QStringLiteral("g4")), Qt::LeftButton);
    QVERIFY(o.window() && o.window()->isVisible());
    QCOMPARE(o.text("nev1"), QStringLiteral("Kovács Péter"));

    o.click("g3");
    ClientOffice::keys(o.box("nev1"), "Szabó Éva");
    o.click("g5");
    const qint64 szabo = o.text("ukod").toLongLong();
    // The new client is modified without being opened again, so the window has to find it by its
    // key and not by its place in the narrowed list.
    o.click("g4");
    o.retype("nev2", "Második sor");
    o.click("g5");
    QVERIFY2(o.boxes.shown.isEmpty(), qPrintable(o.boxes.texts().join('|')));
    QCOMPARE(o.row(szabo).value("unev2").toString(), QStringLiteral("Második sor"));
    QCOMPARE(o.row(szabo).value("unev1").toString(), QStringLiteral("Szabó Éva"));
    // Had the second save gone to the client the list stands on, the second name would be here.
    QCOMPARE(o.row(kovacs).value("unev2").toString(), QString());
    QCOMPARE(o.clientCount(), 3);
}

void TestUgyfelek::newSaveDeleteDeletesTheNewClient()
{
    Office o;
    const qint64 shown = o.addClient("Kiss Anna");
    o.openClient(shown);
    o.click("g3");
    ClientOffice::keys(o.box("nev1"), "Szabó Éva");
    o.click("g5");
    // After the save the key box names the new client, so the delete must take that one and leave
    // the client shown before.
    const qint64 created = o.text("ukod").toLongLong();
    o.boxes.answers << ui::Answer::Yes;
    o.click("g6");
    QCOMPARE(o.boxes.texts(), QStringList{o.message("torol")});
    QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::Confirmation);
    QVERIFY(o.row(created).isEmpty());
    QCOMPARE(o.row(shown).value("unev1").toString(), QStringLiteral("Kiss Anna"));
}

void TestUgyfelek::deleteWithAndWithoutCases()
{
    Office o;
    const qint64 busy = o.addClient("Kiss Anna", {{"uhely", "Szentendre"}, {"ucegprivat", -1}});
    const qint64 free = o.addClient("Nagy Béla", {{"uhely", "Vác"}});
    // One case under this client's key is enough to block its deletion.
    o.db().execute(db::Query("INSERT INTO ugyek (ugyszam, ugyfelkod) VALUES ('12/2024', ?)", {busy}));

    // No: nothing happens.
    o.openClient(free);
    o.boxes.answers << ui::Answer::No;
    o.click("g6");
    QCOMPARE(o.clientCount(), 2);
    QCOMPARE(o.text("nev1"), QStringLiteral("Nagy Béla"));

    o.openClient(busy);
    o.boxes.shown.clear();
    o.boxes.answers << ui::Answer::Yes;
    o.click("g6");
    // The question comes first and the refusal second: the cases are looked at after the user has
    // said yes.
    QCOMPARE(o.boxes.texts(), (QStringList{o.message("torol"), o.message("nemtorol")}));
    QCOMPARE(o.boxes.shown.last().style, ui::BoxStyle::Information);
    QCOMPARE(o.clientCount(), 2);
    QCOMPARE(o.text("nev1"), QStringLiteral("Kiss Anna"));

    o.openClient(free);
    o.boxes.shown.clear();
    o.boxes.answers << ui::Answer::Yes;
    o.click("g6");
    QCOMPARE(o.boxes.texts(), QStringList{o.message("torol")});
    QVERIFY(o.row(free).isEmpty());
    QVERIFY(!o.row(busy).isEmpty());
    for (const QString &b : kDataBoxes)
        QVERIFY2(o.boxText(b).isEmpty(), qPrintable(b));
    QCOMPARE(o.chosen(), QString());
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
    QCOMPARE(o.lockedBoxes(), kDataBoxes);
    // The boxes are emptied and locked, but the key box keeps the deleted client's key, unlike
    // after a fill that finds nobody.
    QCOMPARE(o.text("ukod"), QString::number(free));
}

// A changes Név2 while B changes Telefon2 and saves first: A's save is refused with a
// message, A's input stays, B's change stays; reopened, A saves over B's change.
void TestUgyfelek::twoWorkstationsKeepEachOthersChanges()
{
    Office o;
    const qint64 ukod = o.addClient("Kiss Anna", {{"utel2", "111"}});
    // A second connection to the same database plays the other workstation.
    const auto other = o.openDirect();
    o.openClient(ukod);
    o.click("g4");
    o.retype("nev2", "második sor");
    // Changed after the window has read the client. The save compares with what was read, so it is
    // refused although the two users touched different columns.
    other->execute(db::Query("UPDATE ugyfelek SET utel2 = '222' WHERE ukod = ?", {ukod}));
    o.boxes.shown.clear();
    o.click("g5");
    QCOMPARE(o.boxes.shown.size(), 1);
    QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::PlatformError);
    QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
    QCOMPARE(o.text("nev2"), QStringLiteral("második sor"));
    QCOMPARE(o.row(ukod).value("utel2").toString(), QStringLiteral("222"));
    // The refused save has written no part of the edit.
    QVERIFY(o.row(ukod).value("unev2").isNull());

    // Opening the client again reads the other user's number, and the next save starts from there.
    o.openClient(ukod);
    QCOMPARE(o.text("tel2"), QStringLiteral("222"));
    o.click("g4");
    o.retype("nev2", "második sor");
    o.click("g5");
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
    QCOMPARE(o.row(ukod).value("unev2").toString(), QStringLiteral("második sor"));
    QCOMPARE(o.row(ukod).value("utel2").toString(), QStringLiteral("222"));
    // Saved twice in a row without another fill: the window stands on what it wrote.
    o.click("g4");
    o.retype("tel1", "333");
    o.click("g5");
    QCOMPARE(o.row(ukod).value("utel1").toString(), QStringLiteral("333"));
}

void TestUgyfelek::modifyAfterDeleteWritesNothing()
{
    Office o;
    const qint64 deleted = o.addClient("Kiss Anna");
    // A neighbouring row that would be renamed if the save landed on another client once its own
    // was gone.
    const qint64 next = o.addClient("Nagy Béla");
    o.openClient(deleted);
    o.boxes.answers << ui::Answer::Yes;
    o.click("g6");
    o.click("g4");
    o.retype("nev1", "Új név");
    o.boxes.shown.clear();
    o.click("g5");
    // One message from the save, and the edit stays open with what was typed.
    QCOMPARE(o.boxes.shown.size(), 1);
    QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::PlatformError);
    QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
    QCOMPARE(o.text("nev1"), QStringLiteral("Új név"));
    QCOMPARE(o.row(next).value("unev1").toString(), QStringLiteral("Nagy Béla"));
    QCOMPARE(o.clientCount(), 1);
}

void TestUgyfelek::refusedRights_data()
{
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("button");
    QTest::newRow("Új needs 8") << 8 << "g3";
    QTest::newRow("Módosít needs 10") << 10 << "g4";
    QTest::newRow("Töröl needs 9") << 9 << "g6";
}

void TestUgyfelek::refusedRights()
{
    QFETCH(int, right);
    QFETCH(QString, button);
    Office o;
    const qint64 ukod = o.addClient("Kiss Anna");
    o.openClient(ukod);
    // The rights are a text with one character for each right, counted from 1: right 8 is at index
    // 7, and "0" there refuses it.
    o.program().state().aktjog[right - 1] = QLatin1Char('0');
    o.click(button.toLatin1().constData());
    QCOMPARE(o.boxes.texts(), QStringList{o.message("nincsjog")});
    // The refusal comes before anything changes: buttons, locks, hivo and data are all as they
    // were.
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
    QCOMPARE(o.lockedBoxes(), kDataBoxes);
    QCOMPARE(o.window()->hivo(), QString());
    QCOMPARE(o.text("nev1"), QStringLiteral("Kiss Anna"));
    QCOMPARE(o.clientCount(), 1);
}

void TestUgyfelek::closing_data()
{
    QTest::addColumn<QString>("mode"); // the button that starts the edit, or none
    QTest::addColumn<QList<ui::Answer>>("answers");
    QTest::addColumn<bool>("closes");
    QTest::newRow("view: no question") << "" << QList<ui::Answer>{} << true;
    QTest::newRow("new, No keeps the input") << "g3" << QList<ui::Answer>{ui::Answer::No} << false;
    QTest::newRow("modify, Yes closes without saving") << "g4" << QList<ui::Answer>{ui::Answer::Yes} << true;
}

void TestUgyfelek::closing()
{
    QFETCH(QString, mode);
    QFETCH(QList<ui::Answer>, answers);
    QFETCH(bool, closes);
    Office o;
    const qint64 ukod = o.addClient("Kiss Anna");
    // The hub is opened first so that closing the client window has a window to return to.
    o.frame.mainMenu()->press(QStringLiteral("g3"));
    QWidget *hub = o.frame.window(QStringLiteral("Keres"), false);
    QVERIFY(hub);
    o.openClient(ukod);
    if (!mode.isEmpty()) {
        o.click(mode.toLatin1().constData());
        o.retype("nev1", "Gépelt");
    }
    o.boxes.answers = answers;
    o.click("g7");
    // The question about saving comes up during an edit alone; closing from the view state asks
    // nothing.
    QCOMPARE(o.boxes.texts(), mode.isEmpty() ? QStringList() : QStringList{o.message("ments")});
    // Delivers the deferred delete now, so that the window is really gone before the frame is
    // asked for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (closes) {
        QVERIFY(!o.window());
        QVERIFY(o.activeIs(hub));
        // Yes to the question closes and throws the typed name away; the stored client is
        // unchanged.
        QCOMPARE(o.row(ukod).value("unev1").toString(), QStringLiteral("Kiss Anna"));
        QCOMPARE(o.clientCount(), 1);
    } else {
        QVERIFY(o.window() && o.window()->isVisible());
        QCOMPARE(o.text("nev1"), QStringLiteral("Gépelt"));
        QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
    }
}

void TestUgyfelek::optionInViewModeStoresNothing()
{
    Office o;
    const qint64 ukod = o.addClient("Kiss Anna", {{"ucegprivat", 0}});
    o.openClient(ukod);
    // The options are not locked while viewing, unlike the boxes, so the click does change what is
    // shown. Closing then neither asks nor stores it.
    o.click("g1");
    QCOMPARE(o.chosen(), QStringLiteral("g1"));
    o.click("g7");
    QVERIFY(o.boxes.shown.isEmpty());
    QCOMPARE(o.row(ukod).value("ucegprivat").toInt(), 0);
}

void TestUgyfelek::caseWindowAsksForAClient()
{
    CaseOffice o;
    o.addClient("Kiss Anna");
    o.caseWindow->plus(QStringLiteral("Szabó Éva"));
    cases::Ugyfelek *w = o.window();
    QVERIFY(o.activeIs(w));
    QCOMPARE(w->hivo(), QStringLiteral("3"));
    QCOMPARE(o.text("g5"), QStringLiteral("Ment és Vissza"));
    // Called from the case window, the save button is the one left of the four; the others are
    // hidden.
    QCOMPARE(o.buttons(), QStringLiteral("--E-"));
    QCOMPARE(o.text("nev1"), QStringLiteral("Szabó Éva"));
    ClientOffice::keys(o.box("tel1"), "06 1 234");
    o.click("g5");
    QVERIFY(o.boxes.shown.isEmpty());
    const qint64 ukod = o.text("ukod").toLongLong();
    QCOMPARE(o.row(ukod).value("unev1").toString(), QStringLiteral("Szabó Éva"));
    QCOMPARE(o.row(ukod).value("uorszag").toString(), QStringLiteral("Magyarország"));
    QCOMPARE(o.caseWindow->handedBack, 1);
    QCOMPARE(o.caseWindow->ugyfelkod->text(), QString::number(ukod));
    QCOMPARE(o.caseWindow->ugyfelnev->currentText(), QStringLiteral("Szabó Éva"));
    // After handing the client over the window is hidden, not deleted, so the pointer w stays good
    // and the next request gets the same window.
    QVERIFY(!w->isVisible());
    QVERIFY(o.activeIs(o.caseWindow));
    QCOMPARE(QApplication::focusWidget(), o.caseWindow->ugytipus);
    QCOMPARE(o.buttons(), QStringLiteral("--d-"));
    // buttons() shows "-" for hidden buttons whatever their state, so being enabled is asked for
    // separately.
    QVERIFY(o.button("g3")->isEnabled() && o.button("g4")->isEnabled() && o.button("g6")->isEnabled());

    // The next "+" shows the same window again and sets it up anew.
    o.caseWindow->plus(QString());
    QCOMPARE(o.window(), w);
    QVERIFY(w->isVisible());
    QCOMPARE(o.text("g5"), QStringLiteral("Ment és Vissza"));
    QCOMPARE(o.text("nev1"), QString());
    o.type(o.box("nev1"), "Tóth Ede");
    o.click("g5");
    // Two saves, two signals. A connection doubled by the second request would have made it three.
    QCOMPARE(o.caseWindow->handedBack, 2);
    QCOMPARE(o.caseWindow->ugyfelnev->currentText(), QStringLiteral("Tóth Ede"));
    // The first client plus the two added through the case window.
    QCOMPARE(o.clientCount(), 3);
}

void TestUgyfelek::caseWindowClosesWithoutSaving()
{
    CaseOffice o;
    o.caseWindow->plus(QStringLiteral("Szabó Éva"));
    o.boxes.answers << ui::Answer::Yes;
    o.click("g7");
    QCOMPARE(o.boxes.texts(), QStringList{o.message("ments")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closed by the user the window is deleted, while after a save it is just hidden; no client is
    // handed back.
    QVERIFY(!o.window());
    QVERIFY(o.activeIs(o.caseWindow));
    QCOMPARE(o.caseWindow->handedBack, 0);
    QCOMPARE(o.clientCount(), 0);
}

void TestUgyfelek::databaseErrorKeepsTheEdit_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("event");
    QTest::newRow("new client") << "g3" << "INSERT";
    QTest::newRow("modified client") << "g4" << "UPDATE";
    // An empty edit stands for the delete, which is not started from an edit.
    QTest::newRow("delete") << "" << "DELETE";
}

void TestUgyfelek::databaseErrorKeepsTheEdit()
{
    QFETCH(QString, edit);
    QFETCH(QString, event);
    Office o;
    const qint64 ukod = o.addClient("Kiss Anna", {{"uorszag", "Ausztria"}});
    o.openClient(ukod);
    // Set after the client has been added, as the INSERT trigger would refuse that row too.
    o.trigger(event.toLatin1().constData());
    const QString state = o.buttons();
    if (edit.isEmpty()) {
        o.boxes.answers << ui::Answer::Yes;
        o.click("g6");
    } else {
        o.click(edit.toLatin1().constData());
        o.retype("nev1", "Szabó Éva");
        o.retype("hely", "Vác");
        o.click("g5");
    }
    QCOMPARE(o.boxes.shown.last().style, ui::BoxStyle::PlatformError);
    // The user reads what to do; the database's words and the statement go to the log.
    const QString shown = o.boxes.shown.last().text;
    QVERIFY2(!shown.contains("read-only") && !shown.contains("ugyfelek") && shown.contains("hiba.txt"), qPrintable(shown));
    QVERIFY2(o.log().contains("ugyfelek is read-only") && o.log().contains(event, Qt::CaseInsensitive),
             qPrintable(o.log()));
    QVERIFY2(o.log().contains(" ** Modul: Ugyfelek ** Helye: g"), qPrintable(o.log()));
    // The key box must still name the old client, also when adding a new one failed; no key is
    // taken over from a row that was not stored.
    QCOMPARE(o.text("ukod"), QString::number(ukod));
    QCOMPARE(o.clientCount(), 1);
    QCOMPARE(o.row(ukod).value("unev1").toString(), QStringLiteral("Kiss Anna"));
    if (edit.isEmpty()) {
        QCOMPARE(o.buttons(), state);
        QCOMPARE(o.text("nev1"), QStringLiteral("Kiss Anna"));
        return;
    }
    QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
    QCOMPARE(o.text("nev1"), QStringLiteral("Szabó Éva"));
    QCOMPARE(o.text("hely"), QStringLiteral("Vác"));
    // The edit is still the same kind, 1 for new and 2 for modify, so the next save knows whether
    // to add or to change a row.
    QCOMPARE(o.window()->hivo(), edit == "g3" ? QStringLiteral("1") : QStringLiteral("2"));

    // Once the database takes it, the kept input is saved as it stands.
    o.db().execute(db::Query(QStringLiteral("DROP TRIGGER readonly_%1").arg(event)));
    o.click("g5");
    QCOMPARE(o.buttons(), QStringLiteral("EEdE"));
    // The key is read from the box again, since a new client has received its own key by now while
    // a modified one keeps the old.
    const QVariantMap row = o.row(o.text("ukod").toLongLong());
    QCOMPARE(row.value("unev1").toString(), QStringLiteral("Szabó Éva"));
    QCOMPARE(row.value("uhely").toString(), QStringLiteral("Vác"));
}

// A register with longer place names than the client table: the place comes in whole.
void TestUgyfelek::tooLongValueIsRefused()
{
    Office o;
    // The register is replaced by one whose place names may have 100 characters, twice what the
    // client table takes.
    o.db().execute(db::Query("DROP TABLE irsz"));
    o.db().execute(db::Query("CREATE TABLE irsz (irszsorszam INTEGER PRIMARY KEY AUTOINCREMENT, IRSZ TEXT(10), "
                             "Hely TEXT(100), Orszag TEXT(50))"));
    // 10 characters and 60 more make 70, against a limit of 50.
    const QString longPlace = QStringLiteral("Hosszúnevű") + QString(60, QLatin1Char('x'));
    o.addPostalCode("Ausztria", "5020", longPlace);
    o.openNew();
    o.type(o.box("nev1"), "Kiss Anna");
    o.type(o.orszag(), "Ausztria");
    o.type(o.box("irsz"), "5020");
    // Leaving the postal code box looks the code up and fills in the place, uncut, so the length
    // is not noticed before the save.
    o.tab();
    QCOMPARE(o.text("hely"), longPlace);
    o.click("g5");
    QCOMPARE(o.boxes.shown.size(), 1);
    QCOMPARE(o.boxes.shown.first().style, ui::BoxStyle::PlatformError);
    // Named by the caption the user sees, not by the column; the statement goes to the log.
    const QString shown = o.boxes.shown.first().text;
    QVERIFY2(shown.contains(QStringLiteral("„Helység”")) && shown.contains("50") && !shown.contains("uhely") &&
                 !shown.contains("INSERT"),
             qPrintable(shown));
    QVERIFY2(o.log().contains("uhely") && o.log().contains("INSERT"), qPrintable(o.log()));
    QCOMPARE(o.clientCount(), 0);
    QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
    QCOMPARE(o.text("hely"), longPlace);
    QCOMPARE(o.text("nev1"), QStringLiteral("Kiss Anna"));

    // Shortened by the user, it is saved.
    o.focus(o.box("hely"));
    QTest::keyClick(o.box("hely"), Qt::Key_End);
    // 30 characters removed from 70 leave 40, which fits and is what the row must hold.
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(o.box("hely"), Qt::Key_Backspace);
    o.click("g5");
    QCOMPARE(o.clientCount(), 1);
    QCOMPARE(o.row(o.text("ukod").toLongLong()).value("uhely").toString(), longPlace.left(40));
}

void TestUgyfelek::hostileTextsAreStoredAsTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quotes") << "O'Brien \"Jr\"";
    QTest::newRow("statement") << "x'); DROP TABLE ugyfelek; --";
    QTest::newRow("semicolons and percent") << "a;b;%_*?";
    QTest::newRow("brackets") << "[ukod] = 1 OR 1=1";
}

void TestUgyfelek::hostileTextsAreStoredAsTyped()
{
    QFETCH(QString, text);
    Office o;
    o.openNew();
    for (const char *b : {"nev1", "nev2", "utca", "email", "cegszam"})
        o.type(o.box(b), text.left(o.box(b)->maxLength()));
    o.type(o.orszag(), text);
    o.click("g5");
    const qint64 ukod = o.text("ukod").toLongLong();
    QCOMPARE(o.clientCount(), 1);
    const QVariantMap row = o.row(ukod);
    for (const char *c : {"unev1", "unev2", "uutca", "uemail", "uorszag"})
        QCOMPARE(row.value(c).toString(), text);
    // This column holds 20 characters, so the 28 of the DROP TABLE text are stored up to there.
    QCOMPARE(row.value("ucegszam").toString(), text.left(20));

    // The same text goes through the other statements as well: an update, a fill from the table
    // and a delete. The client count at the end shows that the table is still there.
    o.click("g4");
    o.retype("nev2", text + "2");
    o.click("g5");
    QCOMPARE(o.row(ukod).value("unev2").toString(), text + "2");
    o.openClient(ukod);
    QCOMPARE(o.text("nev1"), text);
    o.boxes.answers << ui::Answer::Yes;
    o.click("g6");
    QCOMPARE(o.clientCount(), 0);
}

void TestUgyfelek::errorsInTheUsersLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("shown");
    // The expected texts are beginnings: the message may go on after them with what to do next.
    QTest::newRow("too long, Hungarian") << 1 << "too long"
                                         << "Túl hosszú a szöveg ebben a mezőben: „Helység”. Legfeljebb 50 karakter fér bele";
    QTest::newRow("too long, German") << 2 << "too long" << "Der Text im Feld „Ort“ ist zu lang: es fasst höchstens 50 Zeichen.";
    QTest::newRow("too long, English") << 3 << "too long"
                                       << "The text in the field “City” is too long: it holds at most 50 characters.";
    QTest::newRow("disk full, Hungarian") << 1 << "disk full" << "Megtelt az adatbázist tároló lemez.";
    QTest::newRow("disk full, German") << 2 << "disk full" << "Der Datenträger der Datenbank ist voll.";
    QTest::newRow("disk full, English") << 3 << "disk full" << "The disk that holds the database is full.";
}

// What the user reads is in the language of the program, names the field by the caption the
// window shows, and says what to do; the input stays for another try.
void TestUgyfelek::errorsInTheUsersLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, fault);
    QFETCH(QString, shown);
    Office o;
    // 1 is Hungarian, 2 German and 3 English. Set before the window opens, so its captions are in
    // that language and the message can name the field by them.
    o.program().state().aktnyelv = language;
    o.openNew();
    o.type(o.box("nev1"), "Kiss Anna");
    if (fault == "too long") {
        ui::putText(o.box("hely"), QString(60, QLatin1Char('h'))); // as a long name from the postal-code register comes in
    } else {
        // The file cannot grow: each new client takes room it does not have.
        o.db().execute(db::Query("CREATE TABLE ballast (b BLOB)"));
        // The trigger's insert is part of the client's own insert, so when the 200000 bytes find
        // no room the client row is undone with them.
        o.db().execute(db::Query("CREATE TRIGGER grow AFTER INSERT ON ugyfelek BEGIN "
                                 "INSERT INTO ballast VALUES (zeroblob(200000)); END"));
        // Counted after the table and the trigger are made, as those take pages themselves.
        // Setting the limit to the present size then leaves no room to grow.
        const int pages = o.db().select(db::Query("PRAGMA page_count")).rows.first().value(0).toInt();
        // Run as a select because SQLite answers this setting with a row holding the limit.
        o.db().select(db::Query(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));
    }
    o.click("g5");
    QCOMPARE(o.boxes.shown.size(), 1);
    QVERIFY2(o.boxes.shown.first().text.startsWith(shown), qPrintable(o.boxes.shown.first().text));
    QCOMPARE(o.clientCount(), 0);
    QCOMPARE(o.buttons(), QStringLiteral("ddEd"));
    QCOMPARE(o.text("nev1"), QStringLiteral("Kiss Anna"));
}

void TestUgyfelek::pasteStopsAtTheColumnSize()
{
    Office o;
    o.openNew();
    // Far longer than any of the boxes, so each must cut it to the size of its own column.
    const QString pasted = QString(10000, QLatin1Char('a'));
    QApplication::clipboard()->setText(pasted);
    const QList<QPair<const char *, int>> sizes{{"nev1", 50}, {"irsz", 10}, {"email", 100}, {"szemszam", 20}};
    for (const auto &[name, size] : sizes) {
        o.focus(o.box(name));
        QTest::keyClick(o.box(name), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(o.text(name).size(), size);
    }
    o.focus(o.orszag());
    QTest::keyClick(o.orszag(), Qt::Key_V, Qt::ControlModifier);
    // The country is a combo box, so its limit has to hold for the editable field inside it as
    // well.
    QCOMPARE(o.orszag()->currentText().size(), 50);
    o.click("g5");
    QVERIFY(o.boxes.texts().filter("too long").isEmpty());
    QCOMPARE(o.row(o.text("ukod").toLongLong()).value("uemail").toString(), pasted.left(100));
}

void TestUgyfelek::contactButtonsPassTheBoxes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("T dials tel1") << "Tg1" << "utel1" << "06 1 234";
    QTest::newRow("T dials tel2") << "Tg2" << "utel2" << "555";
    // An empty box is not caught beforehand: the dial command goes out without a number, and the
    // mail address below is a bare "mailto:".
    QTest::newRow("T with an empty box") << "Tg1" << "utel1" << "";
    QTest::newRow("e mails the address") << "em1" << "uemail" << "kiss@example.hu";
    QTest::newRow("e with an empty box") << "em1" << "uemail" << "";
}

void TestUgyfelek::contactButtonsPassTheBoxes()
{
    QFETCH(QString, button);
    QFETCH(QString, column);
    QFETCH(QString, text);
    Office o;
    QVariantMap columns{{"utel1", "11"}, {"utel2", "22"}, {"uemail", "x@y.hu"}};
    // Overwrites one of the three values. The other two differ from it and from each other, which
    // shows that each button reads its own box.
    columns.insert(column, text);
    o.openClient(o.addClient("Kiss Anna", columns));
    test::Contacts contacts(o);
    o.click(button.toLatin1().constData());
    if (button == "em1") {
        QCOMPARE(contacts.mailArguments(), QByteArray("mailto:") + text.toUtf8() + '\0');
    } else {
        QCOMPARE(contacts.dialled(), QByteArray("ATDT,") + text.toUtf8() + '\r');
        // After dialling the user gets one message box; mailing is checked by its argument alone.
        QCOMPARE(contacts.boxTexts(), QStringList{o.message("telefon")});
    }
    QVERIFY2(o.log().isEmpty(), qPrintable(o.log()));
}

// Supplies main() with a QApplication. The include after it is needed because the classes with
// Q_OBJECT are declared in this source file and not in a header.
QTEST_MAIN(TestUgyfelek)
#include "tst_ugyfelek.moc"

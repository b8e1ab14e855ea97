/*
 * Takes one case through showing, editing, saving and deleting. ujugy and modosit open an edit:
 * they enable m_g5 and write 1 or 2 into the hidden m_hivo, which ment reads to choose between
 * insert and update. The enabled m_g5 is also the sign of an open edit that ugyfeltolt, ujugy and
 * bezar test before they drop input. Data passes from a row into the boxes in showCase and back
 * through columnValues, in both directions by object names equal to the column names. m_shown
 * keeps the row on display, and torol deletes nothing while it is empty.
 */
#include "Ugyek.h"

#include "AddressEntry.h"
#include "BoxText.h"
#include "Captions.h"
#include "CaseText.h"
#include "DatabaseErrors.h"
#include "DateEntry.h"
#include "ErrorLog.h"
#include "FocusVeto.h"
#include "Frame.h"
#include "Keres.h"
#include "LockableComboBox.h"
#include "Program.h"
#include "RecordWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace cases {

namespace {

const QString kModule = QStringLiteral("UGYEK");

// The columns the window writes, in the order it fills and writes them.
const QStringList kColumns{QStringLiteral("ugyszam"),      QStringLiteral("ugyfelkod"),   QStringLiteral("ugytipus"),
                           QStringLiteral("ugyved"),       QStringLiteral("kezdet"),      QStringLiteral("zaras"),
                           QStringLiteral("megjegyzes"),   QStringLiteral("ellnev"),      QStringLiteral("ellorszag"),
                           QStringLiteral("ellhely"),      QStringLiteral("ellutca"),     QStringLiteral("ellirsz"),
                           QStringLiteral("elltelefon"),   QStringLiteral("ellugyvnev"),  QStringLiteral("ellugyvorsz"),
                           QStringLiteral("ellugyvhely"),  QStringLiteral("ellugyvutca"), QStringLiteral("ellugyvirsz"),
                           QStringLiteral("ellugyvtel1"),  QStringLiteral("ellugyvtel2"), QStringLiteral("ellugyvfax"),
                           QStringLiteral("ellugyvemail"), QStringLiteral("feljegyzes")};

// The remark column holds the first 250 characters of the box.
constexpr int kRemarkLength = 250;

// Climbs the chain of parents, starting with the object itself, so a window counts as within
// itself. A null object gives false.
bool within(const QObject *o, const QObject *ancestor)
{
    for (; o; o = o->parent())
        if (o == ancestor)
            return true;
    return false;
}

QString textOf(const db::RowSnapshot &row, const QString &column)
{
    // A NULL column reads as an empty text, so the boxes need no case of their own for it.
    const QVariant v = row.value(column);
    return v.isNull() ? QString() : v.toString();
}

// A save that stops on a date the box's text gives none of.
struct BadDate {
    // Lets ment name the box by its label and quote its text in the log.
    QLineEdit *box;
};

} // namespace

Ugyek::Ugyek(core::Program &program, core::Frame &frame)
    : ui::Form(QStringLiteral("Ugyek")), m_program(program), m_frame(frame)
{
    // Creates the boxes. It has to run first, because the calls below use pointers that are unset
    // until then.
    design();
    limitBoxes();
    m_veto = new ui::FocusVeto(this);
    new core::AddressEntry(
        program, core::AddressBoxes{m_ellorszag, m_ellirsz, m_ellhely, m_helylista}, m_modositott, this,
        core::AddressErrorLog{kModule, QStringLiteral("ellirsz_lostfocus"), QStringLiteral("Ellhely_lostfocus")});
    // The lawyer's block works with the same m_modositott as the opponent's, but passes no names
    // for the error log.
    new core::AddressEntry(program, core::AddressBoxes{m_ellugyvorsz, m_ellugyvirsz, m_ellugyvhely, m_helylista2},
                           m_modositott, this);
    // The window starts read-only; ujugy or modosit opens the boxes.
    belockol();

    connect(m_g3, &QPushButton::clicked, this, &Ugyek::ujugy);
    connect(m_g4, &QPushButton::clicked, this, &Ugyek::modosit);
    connect(m_g5, &QPushButton::clicked, this, &Ugyek::ment);
    connect(m_g6, &QPushButton::clicked, this, &Ugyek::torol);
    connect(m_g7, &QPushButton::clicked, this, &Ugyek::bezar);
    connectLists();
    connectTabs();
    // Key preview: the window sees every key before the box that has the focus.
    qApp->installEventFilter(this);
}

QString Ugyek::hivo() const
{
    return m_hivo->text();
}

bool Ugyek::event(QEvent *e)
{
    // No border, no title bar and no system menu whose Ctrl+F4 would close the window past
    // its question: only "Bezár" closes it.
    if (e->type() == QEvent::ParentChange) {
        // ParentChange comes when the frame puts this window into its MDI subwindow. Under another
        // kind of parent the cast gives null and nothing is changed.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            sub->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
            sub->setSystemMenu(nullptr);
        }
    }
    return ui::Form::event(e);
}

bool Ugyek::eventFilter(QObject *watched, QEvent *e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // The filter sits on the application, so keys meant for other windows pass here too and
        // have to be left alone.
        if (within(watched, this)) {
            auto *k = static_cast<QKeyEvent *>(e);
            // The mask waits for the release: at the press the box has not yet taken in the typed
            // character.
            if (e->type() == QEvent::KeyRelease && (watched == m_kezdet || watched == m_zaras)) {
                auto *box = static_cast<QLineEdit *>(watched);
                // A locked box changes by no key.
                if (!box->isReadOnly() && maskRunsOn(k->key()))
                    dateMask(box);
            }
            enterAsTab(watched, e);
        }
        break;
    case QEvent::FocusIn:
        if (watched == m_ugyfelnev) {
            // Coming back from another window or a closed popup is no new entry into the box. For
            // a real entry the check is put off to the event loop, so that it can move the focus
            // after the present focus change has finished.
            const Qt::FocusReason why = static_cast<QFocusEvent *>(e)->reason();
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
                QTimer::singleShot(0, this, &Ugyek::ugyszamvizsg);
        }
        break;
    default:
        break;
    }
    // The cases above only look on; whether the event is consumed is left to the base class.
    return ui::Form::eventFilter(watched, e);
}

// Enter, with any shift state, moves on as Tab does, except in the notes. Only an Enter
// pressed in this window counts: the one that closed a message box is not.
void Ugyek::enterAsTab(QObject *receiver, QEvent *e)
{
    auto *k = static_cast<QKeyEvent *>(e);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
        return;
    // The press is merely noted. The move happens at the release, and a release without a press
    // noted here is ignored.
    if (e->type() == QEvent::KeyPress) {
        m_enterDown = true;
        return;
    }
    QWidget *focus = QApplication::focusWidget();
    // A held Enter sends auto-repeat releases, which must not run through several boxes. A release
    // whose receiver no longer has the focus is dropped as well.
    if (k->isAutoRepeat() || !m_enterDown || focus != receiver)
        return;
    m_enterDown = false;
    if (!focus || focus->objectName() == QLatin1String("feljegyzes"))
        return;
    // This Tab passes the application's filter again, but enterAsTab returns at once for a key
    // that is not Enter, so nothing recurses.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QCoreApplication::sendEvent(focus, &press);
    // Asked anew because the Tab press has normally moved the focus; the release belongs to the
    // box that has it now.
    if (QWidget *now = QApplication::focusWidget()) {
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        QCoreApplication::sendEvent(now, &release);
    }
}

void Ugyek::load()
{
    // Leaves the flag without a value until activate sets it to 0.
    m_modositott.reset();
}

void Ugyek::unload()
{
    // A timer still running would fire for a window already unloaded.
    m_timer1->stop();
    m_shown = {};
}

void Ugyek::activate()
{
    try {
        // Has to come before the tab titles and placeholders, which are read out of the label
        // boxes.
        core::felirattolt(m_program, this);
        listatolt();
        for (int i = 0; i < 4; ++i) {
            const char *caption[] = {"sz24", "sz25", "sz28", "sz29"};
            m_tabs->setTabText(i, ui::controlText(ui::control(this, QString::fromLatin1(caption[i]))));
        }
        // The sub-number boxes are named by the grid's headings.
        const QList<QPair<QLineEdit *, const char *>> hints{
            {m_alszam, "sz30"}, {m_aldatum, "sz31"}, {m_almegjegyz, "sz32"}};
        for (const auto &[box, caption] : hints)
            box->setPlaceholderText(ui::controlText(ui::control(this, QString::fromLatin1(caption))));
        centre();
        // Marks the jump to the first tab as the window's own, not the user's. The handler below
        // clears the mark too, so an exception cannot leave it set.
        m_activating = true;
        m_tabs->setCurrentIndex(0);
        m_activating = false;
        m_modositott = 0;
    } catch (const std::exception &e) {
        m_activating = false;
        core::hibanaplo(m_program, kModule, QStringLiteral("Activate"), QString::fromStdString(e.what()));
    }
    // As a shown window does: the focus goes back to its box, or to the first one.
    if (!isAncestorOf(QApplication::focusWidget())) {
        // QWidget's focusWidget gives the child that last had the focus in this window, even while
        // another window is active. If that is the window itself or a hidden box, the case number
        // takes the focus. The reason passed below also keeps eventFilter from starting
        // ugyszamvizsg.
        QWidget *last = focusWidget();
        (last && last != this && last->isVisible() ? last : m_ugyszam)->setFocus(Qt::ActiveWindowFocusReason);
    }
}

// A little above the middle of the frame's work area.
void Ugyek::centre()
{
    core::placeAboveMiddle(this, 1.85);
}

// The case by its number in the table itself: the hub's list may no longer hold it.
void Ugyek::ugyfeltolt()
{
    ensureLoaded();
    // An enabled m_g5 means an open edit; an answer other than Yes keeps it and the case on
    // display.
    if (m_g5->isEnabled() && !askToDropEdits())
        return;
    auto *hub = m_frame.window<Keres>(QStringLiteral("Keres"), false);
    db::RowSnapshot row;
    try {
        // Without an open hub the number is empty. Without a database the row stays empty, and
        // showCase then clears the boxes.
        if (db::Database *d = m_program.database())
            row = readCase(*d, hub ? hub->ksorsz() : QString());
    } catch (const db::DbError &) {
        // Skipped: the window then shows no case.
    }
    showCase(row);
    followSubNumbers();
    // A window still hidden gets its focus in activate.
    if (isVisible())
        m_ugyszam->setFocus(Qt::OtherFocusReason);
}

void Ugyek::showCase(const db::RowSnapshot &row)
{
    // Stored before the test, so an empty row also makes torol find no case.
    m_shown = row;
    if (row.isEmpty()) {
        // The sub-number boxes are in the lock set too, but they hold input for a new line of the
        // grid and not part of this row, so they keep their text.
        for (QWidget *w : m_lockSet)
            if (w != m_alszam && w != m_aldatum && w != m_almegjegyz)
                setBoxText(w, QString());
        putClientName(QString());
        // Zero stands for no client; ment refuses to store a new case with it.
        m_ugyfelkod->setText(QStringLiteral("0"));
        return;
    }
    // Each column finds its box by name. The client code goes straight into its hidden box, and
    // the two dates pass through shownDate first.
    for (const QString &column : kColumns) {
        const QString text = textOf(row, column);
        if (column == QLatin1String("ugyfelkod"))
            m_ugyfelkod->setText(text);
        else if (column == QLatin1String("kezdet") || column == QLatin1String("zaras"))
            setBoxText(ui::control(this, column), shownDate(text));
        else
            setBoxText(ui::control(this, column), text);
    }
    // The name is not among kColumns, since the case stores the client's code; it arrives with the
    // row as unev1.
    putClientName(textOf(row, QStringLiteral("unev1")));
}

void Ugyek::ujugy()
{
    ensureLoaded();
    if (!core::granted(m_program, 8))
        return;
    // The button for a new case is disabled during an edit, but this method is public and can be
    // called while one is open.
    if (m_g5->isEnabled() && !askToDropEdits())
        return;
    setPlusButtons(true);
    setEditButtons(true);
    blank();
    // Has to follow blank, which would empty the start date and the lawyer again.
    setBoxText(m_kezdet, dateText(m_program.clock().now().date()));
    setBoxText(m_ugyved, m_program.state().aktalapugyv);
    followSubNumbers();
    setLocked(false);
    m_ugyszam->setFocus(Qt::OtherFocusReason);
    // Tells ment to insert. Until the mode is set, ment would act on whatever the box held before.
    m_hivo->setText(QStringLiteral("1"));
}

void Ugyek::modosit()
{
    if (!core::granted(m_program, 10))
        return;
    setPlusButtons(true);
    setEditButtons(true);
    // Opens the boxes but holds the case number read-only, so typing cannot change the number of a
    // stored case.
    setLocked(false, true);
    m_hivo->setText(QStringLiteral("2"));
    m_ugyszam->setFocus(Qt::OtherFocusReason);
}

void Ugyek::belockol()
{
    setLocked(true);
}

// A failure of the save keeps the window in its edit state with the input as typed.
void Ugyek::ment()
{
    setPlusButtons(false);
    for (QWidget *required : {static_cast<QWidget *>(m_ugyszam), static_cast<QWidget *>(m_ugyfelnev),
                              static_cast<QWidget *>(m_ugytipus), static_cast<QWidget *>(m_ugyved)}) {
        // The first empty box ends the save, so one message appears even when several are missing.
        if (boxText(required).isEmpty()) {
            m_program.boxes().show(ui::BoxStyle::Information, core::uzenet(m_program, QStringLiteral("kotelezo")));
            return;
        }
    }
    bool numeric = false;
    // An empty box or another text ends the save without a message. "1" inserts and "2" updates.
    const int mode = m_hivo->text().trimmed().toInt(&numeric);
    if (!numeric || (mode != 1 && mode != 2))
        return;
    // Rights again: the window may have outlived the login that opened the edit.
    if (!core::granted(m_program, mode == 1 ? 8 : 10))
        return;
    try {
        db::Database *d = &m_program.openDatabase();
        // Throws BadDate before anything is written, so a wrong date leaves the stored case
        // untouched.
        const QMap<QString, QVariant> values = columnValues();
        if (mode == 1) {
            // Tested for a new case alone: in mode 2 the number box is locked.
            if (caseExists(*d, m_ugyszam->text())) {
                m_program.boxes().show(ui::BoxStyle::Information, core::uzenet(m_program, QStringLiteral("vanmar")));
                return;
            }
            // A code that was no number is a null value here, which toLongLong also turns into 0,
            // so it is refused like a missing client.
            if (values.value(QStringLiteral("ugyfelkod")).toLongLong() == 0) {
                m_program.boxes().show(ui::BoxStyle::Information, core::uzenet(m_program, QStringLiteral("nincsugyf")));
                return;
            }
            storeNew(*d, values);
        } else {
            storeChange(*d, values);
        }
        // A date built anew shows in the stored form; an empty one stays as it is.
        for (QLineEdit *box : {m_kezdet, m_zaras}) {
            const QString stored = values.value(box->objectName()).toString();
            if (stored != QLatin1String(" "))
                setBoxText(box, stored);
        }
    } catch (const BadDate &bad) {
        // The box pointer carried by the exception decides which date label the message names.
        const QString label =
            ui::controlText(ui::control(this, bad.box == m_kezdet ? QStringLiteral("sz7") : QStringLiteral("sz27")));
        const QString text = ui::dateRefusalText(label, core::uzenet(m_program, QStringLiteral("hibasadat")));
        core::hibanaplo(m_program, kModule, QStringLiteral("g5"),
                        text + QStringLiteral(": \"") + bad.box->text() + QLatin1Char('"'));
        m_program.boxes().show(ui::BoxStyle::Information, text);
        return;
    } catch (const db::DbError &e) {
        // Another workstation took the number between the test and the insert.
        if (e.code() == db::ErrorCode::DuplicateKey && mode == 1) {
            m_program.boxes().show(ui::BoxStyle::Information, core::uzenet(m_program, QStringLiteral("vanmar")));
            return;
        }
        fail(QStringLiteral("g5"), e);
        return;
    }
    // Reached after a successful write alone. The returns above skip it, so a refused save stays
    // open for editing.
    belockol();
    setEditButtons(false);
}

// The 23 columns from the boxes. The dates are built anew from their pieces; a box that
// gives no date stops the save.
QMap<QString, QVariant> Ugyek::columnValues()
{
    // Gives the form to be stored. An empty date is written as a single blank, which ment
    // recognises when it writes the dates back into the boxes.
    auto date = [](QLineEdit *box) {
        const QString t = box->text();
        if (t.isEmpty() || t == QLatin1String(" "))
            return QStringLiteral(" ");
        const std::optional<QDate> d = dateOfPieces(t);
        if (!d)
            throw BadDate{box};
        return dateText(*d);
    };
    QMap<QString, QVariant> values;
    // First takes the plain text of each box; the inserts below then replace the values that need
    // another form, since a map keeps one value per key.
    for (const QString &column : kColumns)
        values.insert(column, boxText(ui::control(this, column)));
    bool ok = false;
    // "17" becomes the number 17, while a text that is no number becomes a null value.
    const qlonglong client = m_ugyfelkod->text().trimmed().toLongLong(&ok);
    values.insert(QStringLiteral("ugyfelkod"), ok ? QVariant(client) : QVariant());
    values.insert(QStringLiteral("kezdet"), date(m_kezdet));
    values.insert(QStringLiteral("zaras"), date(m_zaras));
    // Of 300 typed characters the first 250 are stored. The cut happens here, as limitBoxes sets
    // no limit on this box.
    values.insert(QStringLiteral("megjegyzes"), leftCharacters(storedText(m_megjegyzes), kRemarkLength));
    values.insert(QStringLiteral("feljegyzes"), storedText(m_feljegyzes));
    return values;
}

void Ugyek::torol()
{
    if (!core::granted(m_program, 9))
        return;
    if (m_program.boxes().show(ui::BoxStyle::Confirmation, core::uzenet(m_program, QStringLiteral("torol"))) !=
        ui::Answer::Yes)
        return;
    // A blank window shows no case: nothing to delete.
    if (m_shown.isEmpty())
        return;
    try {
        db::Database *d = &m_program.openDatabase();
        deleteCase(*d);
    } catch (const db::DbError &e) {
        // Returns before blank, so the case stays on screen when the delete fails.
        fail(QStringLiteral("g6"), e);
        return;
    }
    blank();
    // blank has emptied the start date; today's date is put in as for a new case.
    setBoxText(m_kezdet, dateText(m_program.clock().now().date()));
    followSubNumbers();
}

void Ugyek::bezar()
{
    try {
        if (m_g5->isEnabled() && !askToDropEdits())
            return;
        // Looked up before this window is unloaded. The QPointer turns null if the hub is
        // destroyed meanwhile, and then the main menu is shown instead.
        const QPointer<QWidget> hub = m_frame.window(QStringLiteral("Keres"), false);
        m_frame.unloadWindow(objectName());
        if (hub)
            m_frame.showWindow(hub);
        else
            m_frame.showMainMenu();
    } catch (const std::exception &e) {
        core::hibanaplo(m_program, kModule, QStringLiteral("g7"), QString::fromStdString(e.what()));
    }
}

bool Ugyek::askToDropEdits()
{
    // Yes lets the caller go on and lose the input; nothing is saved here.
    return m_program.boxes().show(ui::BoxStyle::Confirmation, core::uzenet(m_program, QStringLiteral("ments"))) ==
           ui::Answer::Yes;
}

// Every box of the record emptied, no client; the sub-number boxes keep their text.
void Ugyek::blank()
{
    // Cleared with the boxes, so torol cannot delete a case that is no longer on screen.
    m_shown = {};
    setBoxText(m_ugyszam, QString());
    m_ugyfelkod->setText(QStringLiteral("0"));
    putClientName(QString());
    for (QWidget *w : m_lockSet)
        if (w != m_ugyszam && w != m_ugyfelnev && w != m_alszam && w != m_aldatum && w != m_almegjegyz)
            setBoxText(w, QString());
}

void Ugyek::setLocked(bool locked, bool exceptNumber)
{
    for (QWidget *w : m_lockSet) {
        // setLocked(false, true) gives true for m_ugyszam and false for the other boxes;
        // setLocked(true) gives true throughout.
        const bool lock = locked || (exceptNumber && w == m_ugyszam);
        // The three kinds of box lock by different calls. A locked text box is read-only, not
        // disabled, so its text can still be selected and copied.
        if (auto *c = qobject_cast<core::LockableComboBox *>(w))
            c->setLocked(lock);
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setReadOnly(lock);
        else if (auto *t = qobject_cast<QPlainTextEdit *>(w))
            t->setReadOnly(lock);
    }
}

void Ugyek::setPlusButtons(bool shown)
{
    for (QPushButton *b : {m_g10, m_g11, m_g13, m_g14})
        b->setVisible(shown);
    // m_g12 stays hidden whatever the argument says.
    m_g12->hide();
}

void Ugyek::setEditButtons(bool editing)
{
    // Saving is possible exactly when starting, modifying and deleting are not. Other methods read
    // this state as the sign of an open edit.
    m_g5->setEnabled(editing);
    for (QPushButton *b : {m_g3, m_g4, m_g6})
        b->setEnabled(!editing);
}

// Logged as every failure of the window is, and shown: the input stays for another try.
void Ugyek::fail(const QString &place, const db::DbError &e)
{
    // Pairs column names with their label boxes. The sub-number goes by its column, alugyszam, and
    // not by its box, alszam.
    core::ErrorPlace where(this, place, {{"ugyszam", "sz2"},      {"ugytipus", "sz4"},      {"ugyved", "sz6"},
                                         {"kezdet", "sz7"},       {"zaras", "sz27"},        {"megjegyzes", "sz9"},
                                         {"ellnev", "sz10"},      {"elltelefon", "sz11"},   {"ellorszag", "sz12"},
                                         {"ellhely", "sz13"},     {"ellutca", "sz14"},      {"ellirsz", "sz15"},
                                         {"ellugyvnev", "sz16"},  {"ellugyvhely", "sz17"},  {"ellugyvutca", "sz18"},
                                         {"ellugyvirsz", "sz19"}, {"ellugyvtel1", "sz20"},  {"ellugyvtel2", "sz21"},
                                         {"ellugyvfax", "sz22"},  {"ellugyvemail", "sz23"}, {"ellugyvorsz", "sz26"},
                                         {"alugyszam", "sz30"},   {"aldatum", "sz31"},      {"almegjegyz", "sz32"}});
    where.module = kModule;
    core::showDbError(m_program, e, where);
}

} // namespace cases

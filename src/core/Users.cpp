/*
 * Lets the office list, add, change and delete the users kept in felhasznalo. activate() opens the
 * recordsets, and feltolt() fills the list from m_orszrst, so a list row number is also a
 * recordset position. choose() copies one row into the boxes and keeps its position in m_jelzo and
 * its content in m_shown. newUser() and modify() unlock the boxes and set m_funkcio, which tells
 * save() whether to add or to overwrite. A successful save or a delete refills the list, after
 * which no row counts as chosen until choose() runs again.
 */
#include "Users.h"

#include "Captions.h"
#include "DatabaseErrors.h"
#include "LockableComboBox.h"
#include "Program.h"
#include "Workgroup.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>

namespace core {

namespace {

// The users with their language names; rowid is the row's only key.
const QString kUsersQuery = QStringLiteral(
    "SELECT felhasznalo.*, Nyelvek.nyelvnev, felhasznalo.rowid AS rowid FROM felhasznalo INNER JOIN Nyelvek ON "
    "felhasznalo.felhnyelv = Nyelvek.nyelvkod ORDER BY felhasznalo.felhnev;");

QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// A combo box keeps the text it shows while its list is filled anew.
void keepText(QComboBox *c, const QString &shown)
{
    // Qt makes the first item added to an empty combo box the current one, and a change of index
    // overwrites the edit text. So the index is cleared first and the text put back last; the
    // other order would lose the text.
    c->setCurrentIndex(-1);
    c->setEditText(shown);
}

// Opened from the main menu, the window stands centred over the frame.
QWidget *openedFrom()
{
    // Null when no window is active or the active one is not a QMainWindow; the form then gets no
    // parent.
    return qobject_cast<QMainWindow *>(QApplication::activeWindow());
}

} // namespace

Users::Users(Program &program, QWidget *parent)
    : ui::DialogForm(QStringLiteral("users"), parent ? parent : openedFrom()), m_program(program)
{
    design();
    lockBoxes(true);
    // The two filtered boxes feed eventFilter(): entering the password box puts the login name
    // into capitals, leaving the language box sets the language code.
    m_jelszo->installEventFilter(this);
    m_nyelve->installEventFilter(this);
    // A click or an arrow key chooses; the row that takes the focus alone does not.
    connect(m_adatlst, &QListWidget::itemSelectionChanged, this, [this] {
        // Clearing the list or its selection can also raise this signal; with nothing selected
        // there is no row to load.
        const QList<QListWidgetItem *> chosen = m_adatlst->selectedItems();
        if (!chosen.isEmpty())
            choose(m_adatlst->row(chosen.first()));
    });
    // A click on the row already selected changes no selection, so it needs its own signal. A
    // click on another row may run choose() twice with the same position, which loads the same
    // data again.
    connect(m_adatlst, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(m_adatlst->row(item)); });
    connect(m_new, &QPushButton::clicked, this, &Users::newUser);
    connect(m_modify, &QPushButton::clicked, this, &Users::modify);
    connect(m_save, &QPushButton::clicked, this, &Users::save);
    connect(m_delete, &QPushButton::clicked, this, &Users::remove);
    connect(m_close, &QPushButton::clicked, this, &Users::closeWindow);
}

void Users::activate()
{
    db::Database *d = m_program.database();
    if (!d)
        return;
    try {
        // The inner join leaves out a user whose felhnyelv matches no nyelvkod, so such a user
        // does not appear in the list.
        m_orszrst = d->openRecordset(db::Query(kUsersQuery));
        // The query joins two tables, so edits need to be told which one to write and by which
        // key; without it save() could not change a user through this recordset.
        m_orszrst.setUpdateTarget(QStringLiteral("felhasznalo"), QStringLiteral("rowid"));
        m_nyelvrst = d->openTable(QStringLiteral("nyelvek"));
        m_felhtbl = d->openTable(QStringLiteral("felhasznalo"));
    } catch (const db::DbError &e) {
        showError(e, QStringLiteral("Activate"));
        return;
    }
    felirattolt(m_program, this);
    feltolt();
    m_adatlst->setFocus(Qt::OtherFocusReason);
}

// Closes what activate() opened. A later feltolt() finds m_orszrst closed and only empties the
// lists.
void Users::unload()
{
    m_orszrst.close();
    m_nyelvrst.close();
    m_felhtbl.close();
}

void Users::feltolt()
{
    // Read before the clears below, which would take the shown texts with them.
    const QString language = m_nyelve->currentText();
    const QString lawyer = m_alapugyved->currentText();
    m_adatlst->clear();
    m_nyelve->clear();
    m_alapugyved->clear();
    // Positions and snapshot belong to the old order of rows. After a refill the same number may
    // mean another user, so both are dropped before anything is read.
    m_jelzo = -1;
    m_shown = {};
    db::Database *d = m_program.database();
    try {
        if (d && m_orszrst.isOpen()) {
            m_orszrst.requery();
            for (m_orszrst.moveFirst(); !m_orszrst.eof(); m_orszrst.moveNext())
                m_adatlst->addItem(textOf(m_orszrst.value(QStringLiteral("felhnev"))));
            // Nobody is chosen, and the list's taking the focus must not choose the first row.
            m_adatlst->setCurrentIndex(QModelIndex());

            m_nyelvrst.requery();
            for (m_nyelvrst.moveFirst(); !m_nyelvrst.eof(); m_nyelvrst.moveNext())
                m_nyelve->addItem(textOf(m_nyelvrst.value(QStringLiteral("nyelvnev"))),
                                  m_nyelvrst.value(QStringLiteral("nyelvkod")));

            db::Recordset lawyers = d->openRecordset(db::Query(QStringLiteral("select * from Ugyvedek order by ugyvednev")));
            for (lawyers.moveFirst(); !lawyers.eof(); lawyers.moveNext())
                m_alapugyved->addItem(textOf(lawyers.value(QStringLiteral("ugyvednev"))));
        }
    } catch (const db::DbError &e) {
        showError(e, QStringLiteral("feltolt"));
    }
    // Outside the try block, so the texts come back even when a read failed halfway.
    keepText(m_nyelve, language);
    keepText(m_alapugyved, lawyer);
}

// Loads the user at this list row into the boxes. It relies on the list having the order of
// m_orszrst, as feltolt() builds it.
void Users::choose(int position)
{
    if (position < 0)
        return;
    m_jelzo = position;
    try {
        if (!m_orszrst.isOpen() || !m_orszrst.moveTo(position))
            return;
        // Kept as the row's state when shown: save() hands it to edit() and remove() to
        // deleteRow().
        m_shown = m_orszrst.currentSnapshot();
        m_felhnev->setText(textOf(m_orszrst.value(QStringLiteral("felhnev"))));
        m_loginnev->setText(textOf(m_orszrst.value(QStringLiteral("loginnev"))));
        // The stored password is not shown; in a modification an empty box means that it stays as
        // it is.
        m_jelszo->clear();
        m_felhnyelv->setText(textOf(m_orszrst.value(QStringLiteral("felhnyelv"))));
        const QString language = textOf(m_orszrst.value(QStringLiteral("nyelvnev")));
        // A name that is not in the list gives index -1, which empties the box; setting the text
        // afterwards shows the stored name all the same. The lawyer below is treated alike.
        m_nyelve->setCurrentIndex(m_nyelve->findText(language));
        m_nyelve->setEditText(language);
        const QString lawyer = textOf(m_orszrst.value(QStringLiteral("alapugyv")));
        m_alapugyved->setCurrentIndex(m_alapugyved->findText(lawyer));
        m_alapugyved->setEditText(lawyer);
        // One character a box, in the order of m_jog. With "101" the first and third boxes are
        // ticked, the second is not, and a fourth would find no character and stay unticked.
        const QString rights = textOf(m_orszrst.value(QStringLiteral("felhjog")));
        for (int i = 0; i < m_jog.size(); ++i)
            m_jog[i]->setChecked(i < rights.size() && rights[i] == QLatin1Char('1'));
    } catch (const db::DbError &e) {
        showError(e, QStringLiteral("adatlst_Click"));
    }
    // A pending New or Modify is dropped; the buttons and locks stay as they are.
    m_funkcio = 0;
}

// Tells the user when the right is missing, so callers just return. newUser() asks for right 8,
// remove() for 9 and modify() for 10.
bool Users::granted(int right)
{
    if (m_program.hasRight(right))
        return true;
    m_program.boxes().show(ui::BoxStyle::Information, uzenet(m_program, QStringLiteral("nincsjog")));
    return false;
}

// An enabled Save button also marks an unfinished edit: closeWindow() and closeEvent() test it to
// decide whether to ask first.
void Users::setIdleButtons(bool idle)
{
    m_new->setEnabled(idle);
    m_modify->setEnabled(idle);
    m_delete->setEnabled(idle);
    m_save->setEnabled(!idle);
}

void Users::lockBoxes(bool locked)
{
    m_felhnev->setReadOnly(locked);
    m_loginnev->setReadOnly(locked);
    m_jelszo->setReadOnly(locked);
    m_nyelve->setLocked(locked);
    m_alapugyved->setLocked(locked);
}

void Users::emptyBoxes()
{
    m_felhnev->clear();
    m_loginnev->clear();
    m_jelszo->clear();
    m_nyelve->setCurrentIndex(-1);
    m_nyelve->setEditText(QString());
    m_alapugyved->setCurrentIndex(-1);
    m_alapugyved->setEditText(QString());
}

void Users::newUser()
{
    if (!granted(8))
        return;
    setIdleButtons(false);
    m_felhnev->clear();
    m_loginnev->clear();
    m_jelszo->clear();
    m_nyelve->setCurrentIndex(-1);
    m_nyelve->setEditText(QString());
    lockBoxes(false);
    // The code box, not the language box, is what save() writes. Code 2 selects index 1; a code
    // outside the list leaves the name empty but stays in the code box.
    const int language = m_program.state().aktnyelv;
    m_felhnyelv->setText(QString::number(language));
    // The list holds the languages in code order.
    if (language >= 1 && language <= m_nyelve->count())
        m_nyelve->setCurrentIndex(language - 1);
    for (QCheckBox *b : m_jog)
        b->setChecked(true);
    m_felhnev->setFocus(Qt::OtherFocusReason);
    // 1 makes save() add a row, 2 makes it overwrite the row at m_jelzo, 0 means that no edit is
    // pending.
    m_funkcio = 1;
}

void Users::modify()
{
    if (m_felhnev->text().isEmpty() || m_jelzo < 0)
        return;
    if (!granted(10))
        return;
    setIdleButtons(false);
    for (QCheckBox *b : m_jog)
        b->setEnabled(true);
    // Unlocks the password box too, so it has to come before the line that may lock that box
    // again.
    lockBoxes(false);
    // Users may change only their own password.
    m_jelszo->setReadOnly(m_felhnev->text() != m_program.state().aktfelhnev);
    m_felhnev->setFocus(Qt::OtherFocusReason);
    m_funkcio = 2;
}

// Boxes first, then eight fixed ones: three boxes set on, off, on give "101" and so "10111111111".
// choose() reads back only the leading characters that have a box.
QString Users::rightsString() const
{
    QString s;
    for (const QCheckBox *b : m_jog)
        s += b->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    return s + QStringLiteral("11111111");
}

void Users::save()
{
    const QString rights = rightsString();
    const QString password = m_jelszo->text();
    bool ok = false;
    // Text that is not a whole number is stored as null instead of as code 0.
    const int code = m_felhnyelv->text().toInt(&ok);
    const QVariant language = ok ? QVariant(code) : QVariant();
    try {
        if (m_funkcio == 1 && !m_felhnev->text().isEmpty()) {
            m_felhtbl.addNew();
            m_felhtbl.setValue(QStringLiteral("felhnev"), m_felhnev->text());
            m_felhtbl.setValue(QStringLiteral("loginnev"), m_loginnev->text());
            m_felhtbl.setValue(QStringLiteral("jelszo"), password.isEmpty() ? QString(QLatin1String("")) : db::hashPassword(password));
            m_felhtbl.setValue(QStringLiteral("felhnyelv"), language);
            m_felhtbl.setValue(QStringLiteral("felhjog"), rights);
            m_felhtbl.setValue(QStringLiteral("alapugyv"), m_alapugyved->currentText());
            m_felhtbl.update();
            feltolt();
        } else if (m_funkcio == 2) {
            // Has to run before feltolt(), which sets m_jelzo to -1.
            if (m_orszrst.moveTo(m_jelzo)) {
                // Written only over the user as the window showed it.
                m_orszrst.edit(m_shown);
                m_orszrst.setValue(QStringLiteral("felhnev"), m_felhnev->text());
                m_orszrst.setValue(QStringLiteral("loginnev"), m_loginnev->text());
                // Writing an empty box would replace the stored password, since choose() always
                // leaves the box empty.
                if (!password.isEmpty())
                    m_orszrst.setValue(QStringLiteral("jelszo"), db::hashPassword(password));
                m_orszrst.setValue(QStringLiteral("felhnyelv"), language);
                m_orszrst.setValue(QStringLiteral("felhjog"), rights);
                m_orszrst.setValue(QStringLiteral("alapugyv"), m_alapugyved->currentText());
                m_orszrst.update();
            }
            // feltolt() reports its own database errors, so a failed refill does not reach the
            // catch below and the finished save still ends the edit.
            feltolt();
        }
    } catch (const db::DbError &e) {
        // The edit stays pending, with everything the user typed, for another try.
        m_felhtbl.cancelUpdate();
        m_orszrst.cancelUpdate();
        showError(e, QStringLiteral("g3"));
        return;
    }
    m_funkcio = 0;
    emptyBoxes();
    for (QCheckBox *b : m_jog)
        b->setEnabled(false);
    setIdleButtons(true);
}

void Users::remove()
{
    if (!granted(9))
        return;
    if (m_jelzo < 0)
        return;
    if (m_program.boxes().show(ui::BoxStyle::Confirmation, uzenet(m_program, QStringLiteral("torol"))) != ui::Answer::Yes)
        return;
    try {
        // The last user is never deleted.
        db::Database *d = m_program.database();
        // m_shown is empty until a row has been read since the last refill, and without it there
        // is no row to name for the deletion.
        if (d && m_adatlst->count() > 1 && !m_shown.isEmpty())
            db::deleteRow(*d, m_shown);
    } catch (const db::DbError &e) {
        showError(e, QStringLiteral("g4"));
    }
    // Runs after a failed deletion as well, so the list shows what the table now holds.
    feltolt();
    emptyBoxes();
}

void Users::closeWindow()
{
    // With an edit pending, any answer but Yes keeps the window open; Yes closes it without
    // calling save().
    if (m_save->isEnabled() &&
        m_program.boxes().show(ui::BoxStyle::Confirmation, uzenet(m_program, QStringLiteral("ments"))) != ui::Answer::Yes)
        return;
    accept();
}

void Users::chooseLanguage()
{
    // Only a name of the list sets the code; any other typed text leaves it.
    const int i = m_nyelve->findText(m_nyelve->currentText());
    // findText() matches the whole name with its letter case, so a name typed in other capitals
    // leaves the code as it was.
    if (i >= 0)
        m_felhnyelv->setText(textOf(m_nyelve->itemData(i)));
}

bool Users::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        // Coming back from a message box or from the list's popup moves no focus of the user's.
        const Qt::FocusReason why = static_cast<QFocusEvent *>(e)->reason();
        // Without this test, answering a message box while the password box has the focus would
        // count as entering it again, and opening the language list as leaving that box.
        const bool byUser = why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason;
        if (byUser && watched == m_jelszo && e->type() == QEvent::FocusIn)
            m_loginnev->setText(m_loginnev->text().toUpper());
        else if (byUser && watched == m_nyelve && e->type() == QEvent::FocusOut)
            chooseLanguage();
    }
    // The filter only reacts to the events; they go on to the base class and are not swallowed
    // here.
    return ui::DialogForm::eventFilter(watched, e);
}

void Users::keyPressEvent(QKeyEvent *e)
{
    // Without a close box the window is left through "Bezár" alone.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    ui::DialogForm::keyPressEvent(e);
}

void Users::closeEvent(QCloseEvent *e)
{
    // The same question as in closeWindow(), for a close that reaches the window as an event;
    // ignoring the event keeps it open with the edit intact.
    if (m_save->isEnabled() &&
        m_program.boxes().show(ui::BoxStyle::Confirmation, uzenet(m_program, QStringLiteral("ments"))) != ui::Answer::Yes) {
        e->ignore();
        return;
    }
    ui::DialogForm::closeEvent(e);
}

// Each catch block passes its own operation name, such as "feltolt" for the refill or "g3" for the
// save. The pairs link columns that save() writes to this window's sz names; a renamed column has
// to be changed here too.
void Users::showError(const db::DbError &e, const QString &operation)
{
    showDbError(m_program, e,
                {this, operation,
                 {{QStringLiteral("felhnev"), QStringLiteral("sz2")}, {QStringLiteral("loginnev"), QStringLiteral("sz3")},
                  {QStringLiteral("jelszo"), QStringLiteral("sz4")}, {QStringLiteral("felhnyelv"), QStringLiteral("sz5")},
                  {QStringLiteral("alapugyv"), QStringLiteral("sz19")}}});
}

} // namespace core

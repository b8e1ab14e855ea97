#include "Param.h"

#include "Captions.h"
#include "DatabaseErrors.h"
#include "Frame.h"
#include "Program.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace core {

namespace {

const QString kFelhtbl = QStringLiteral("SELECT parameterek.*, Nyelvek.nyelvnev FROM parameterek INNER JOIN Nyelvek ON "
                                        "parameterek.alapnyelv = Nyelvek.nyelvkod;");

bool hasRow(const db::Recordset &rs)
{
    try {
        return rs.isOpen() && rs.hasCurrent();
    } catch (const db::DbError &) {
        return false;
    }
}

// A value that cannot be read, or a Null, leaves the box as it was.
void readInto(const db::Recordset &rs, const QString &field, QLineEdit *box)
{
    try {
        const QVariant v = rs.value(field);
        if (!v.isNull())
            box->setText(v.toString());
    } catch (const db::DbError &) {
    }
}

// Opened from the main menu, the window stands centred over the frame that holds it.
QWidget *openedFrom()
{
    return qobject_cast<Frame *>(QApplication::activeWindow());
}

} // namespace

Param::Param(Program &program, QWidget *parent)
    : ui::DialogForm(QStringLiteral("param"), parent ? parent : openedFrom()), m_program(program)
{
    design();
    m_nyelve->installEventFilter(this);
    connect(m_close, &QPushButton::clicked, this, &Param::bezar);
}

// Coming back from a message box or another program is no new activation: it would
// fill the boxes again over what the user has typed.
void Param::activate()
{
    // Each statement that fails is skipped and the next one follows.
    if (db::Database *d = m_program.database()) {
        try {
            m_felhtbl = d->openRecordset(db::Query(kFelhtbl));
            // The settings table has no key: its one row is found by the language it was read with.
            m_felhtbl.setUpdateTarget(QStringLiteral("parameterek"), QStringLiteral("alapnyelv"));
        } catch (const db::DbError &) {
            m_felhtbl.close();
        }
        try {
            m_nyelvrst = d->openTable(QStringLiteral("nyelvek"));
        } catch (const db::DbError &) {
            m_nyelvrst.close();
        }
        // A row that names no language is still the settings row: it is shown and saved as such.
        m_parameterek.close();
        if (!hasRow(m_felhtbl)) {
            try {
                m_parameterek = d->openTable(QStringLiteral("parameterek"));
            } catch (const db::DbError &) {
                m_parameterek.close();
            }
        }
    }
    felirattolt(m_program, this);
    feltolt();
    showRow();
    readShown();
}

// The settings table has no key; its one row is the first by row number.
void Param::readShown()
{
    m_shown = {};
    db::Database *d = m_program.database();
    if (!d)
        return;
    try {
        const auto first = d->select(db::Query(QStringLiteral("SELECT rowid FROM parameterek ORDER BY rowid LIMIT 1")));
        if (!first.rows.isEmpty())
            m_shown = db::RowSnapshot::read(*d, QStringLiteral("parameterek"), QStringLiteral("rowid"), first.rows.first().value(0));
    } catch (const db::DbError &) {
    }
}

void Param::unload()
{
    m_felhtbl.close();
    m_nyelvrst.close();
    m_parameterek.close();
}

void Param::feltolt()
{
    const QString shown = m_nyelve->currentText();
    m_nyelve->clear();
    try {
        if (m_nyelvrst.isOpen()) {
            for (m_nyelvrst.moveFirst(); !m_nyelvrst.eof(); m_nyelvrst.moveNext()) {
                const QVariant name = m_nyelvrst.value(QStringLiteral("nyelvnev"));
                m_nyelve->addItem(name.isNull() ? QString() : name.toString(), m_nyelvrst.value(QStringLiteral("nyelvkod")));
            }
        }
    } catch (const db::DbError &) {
    }
    m_nyelve->setCurrentIndex(-1);
    m_nyelve->setEditText(shown);
}

db::Recordset *Param::editedRow()
{
    if (hasRow(m_felhtbl))
        return &m_felhtbl;
    if (hasRow(m_parameterek))
        return &m_parameterek;
    return nullptr;
}

void Param::showRow()
{
    const db::Recordset *row = editedRow();
    if (!row)
        return;
    readInto(*row, QStringLiteral("alapnyelv"), m_alapnyelv);
    readInto(*row, QStringLiteral("utolsoment"), m_utolsoment);
    readInto(*row, QStringLiteral("verzio"), m_verzio);
    if (row == &m_felhtbl) {
        try {
            const QVariant v = row->value(QStringLiteral("nyelvnev"));
            if (!v.isNull()) {
                m_nyelve->setCurrentIndex(m_nyelve->findText(v.toString()));
                m_nyelve->setEditText(v.toString());
            }
        } catch (const db::DbError &) {
        }
    }
    readInto(*row, QStringLiteral("modemport"), m_modemport);
    readInto(*row, QStringLiteral("elotag"), m_elotag);
    try {
        // Null counts as false.
        (row->value(QStringLiteral("tonepulse")).toBool() ? m_tone : m_pulse)->setChecked(true);
    } catch (const db::DbError &) {
    }
    try {
        m_login->setChecked(row->value(QStringLiteral("kelllogon")).toBool());
    } catch (const db::DbError &) {
    }
}

bool Param::saveRow(const std::function<void(db::Recordset &)> &set)
{
    db::Recordset *row = editedRow();
    if (!row)
        return true; // no settings row: there is nothing to write to
    try {
        // Written only over the row as the window showed it; each save moves that on.
        if (m_shown.isEmpty())
            row->edit();
        else
            row->edit(m_shown);
        set(*row);
        row->update();
        if (!m_shown.isEmpty())
            m_shown = db::RowSnapshot::read(*m_program.database(), m_shown.table(), m_shown.keyColumn(), m_shown.key());
        return true;
    } catch (const db::DbError &e) {
        row->cancelUpdate();
        showDbError(m_program, e,
                    {this, QStringLiteral("g5"),
                     {{QStringLiteral("modemport"), QStringLiteral("sz5")}, {QStringLiteral("elotag"), QStringLiteral("sz6")}}});
        // The window has no way out but a save: once told, the user's next save stands on
        // the row as it is now.
        if (e.code() == db::ErrorCode::ChangedElsewhere)
            readShown();
        return false;
    }
}

void Param::leaveLanguage()
{
    const QString typed = m_nyelve->currentText();
    int i = m_nyelve->currentIndex();
    if (i < 0 || m_nyelve->itemText(i) != typed)
        i = m_nyelve->findText(typed);
    if (i < 0)
        return; // a name that is not in the list changes nothing
    const QString before = m_alapnyelv->text();
    const QString code = m_nyelve->itemData(i).toString();
    if (code == before)
        return; // the language the row holds: there is nothing to save
    m_alapnyelv->setText(code);
    // Not written: the box goes back, so that leaving the list again tries again.
    if (!saveRow([this](db::Recordset &r) { r.setValue(QStringLiteral("alapnyelv"), m_alapnyelv->text()); }))
        m_alapnyelv->setText(before);
}

bool Param::bezar()
{
    // Reached without leaving the list (a key, the window manager): the choice counts as left.
    if (m_nyelve->hasFocus())
        leaveLanguage();
    if (m_modemport->text().isEmpty())
        m_modemport->setText(QStringLiteral("1"));
    if (m_elotag->text().isEmpty())
        m_elotag->setText(QStringLiteral(" "));
    const bool saved = saveRow([this](db::Recordset &r) {
        r.setValue(QStringLiteral("modemport"), m_modemport->text());
        r.setValue(QStringLiteral("elotag"), m_elotag->text());
        if (m_tone->isChecked())
            r.setValue(QStringLiteral("tonepulse"), true);
        else if (m_pulse->isChecked())
            r.setValue(QStringLiteral("tonepulse"), false);
        r.setValue(QStringLiteral("kelllogon"), m_login->isChecked());
    });
    // Not written: the window stays with the values, so the user can try again.
    if (!saved)
        return false;
    accept();
    return true;
}

bool Param::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_nyelve && e->type() == QEvent::FocusOut) {
        // Opening the list, or another program taking over, is not leaving the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(e)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            leaveLanguage();
    }
    return ui::DialogForm::eventFilter(watched, e);
}

void Param::keyPressEvent(QKeyEvent *e)
{
    // There is no way out but "Bezár", which saves.
    if (e->matches(QKeySequence::Cancel)) {
        e->accept();
        return;
    }
    // Enter presses the button that has the focus; in a box it does nothing.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == m_close) {
        m_close->click();
        return;
    }
    ui::DialogForm::keyPressEvent(e);
}

// The window has no close box; a close asked for by the window manager saves as "Bezár" does.
void Param::closeEvent(QCloseEvent *e)
{
    if (!isVisible()) {
        e->accept();
        return;
    }
    if (bezar())
        e->accept();
    else
        e->ignore();
}

} // namespace core

#include "Egyebadat.h"

#include "Captions.h"
#include "DatabaseErrors.h"
#include "Frame.h"
#include "Program.h"
#include "RowSnapshot.h"
#include "TextCompare.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace registers {

namespace {

QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// The case window's combo boxes take the value as their edit text.
void putInto(QWidget *box, const QString &value)
{
    if (auto *combo = qobject_cast<QComboBox *>(box)) {
        if (combo->isEditable())
            combo->setEditText(value);
        else
            combo->setCurrentIndex(combo->findText(value));
        return;
    }
    ui::setControlText(box, value);
}

} // namespace

Egyebadat::Mode Egyebadat::modeOf(const QString &hivo)
{
    const QString countries = QStringLiteral("orszagok"), countryName = QStringLiteral("orszagnev");
    if (hivo == QLatin1String("1"))
        return {countries, countryName, {}};
    if (hivo == QLatin1String("11"))
        return {countries, countryName, QStringLiteral("ellorszag")};
    if (hivo == QLatin1String("12"))
        return {countries, countryName, QStringLiteral("ellugyvorsz")};
    if (hivo == QLatin1String("2"))
        return {QStringLiteral("tipusok"), QStringLiteral("tipus"), {}};
    if (hivo == QLatin1String("21"))
        return {QStringLiteral("tipusok"), QStringLiteral("tipus"), QStringLiteral("ugytipus")};
    if (hivo == QLatin1String("3"))
        return {QStringLiteral("ugyvedek"), QStringLiteral("ugyvednev"), {}};
    if (hivo == QLatin1String("31"))
        return {QStringLiteral("ugyvedek"), QStringLiteral("ugyvednev"), QStringLiteral("ugyved")};
    return {};
}

void Egyebadat::open(core::Program &program, core::Frame &frame, const QString &mode, QPointer<Egyebadat> &beside)
{
    if (modeOf(mode).handBackBox.isEmpty()) {
        Egyebadat editor(program, frame, &frame);
        editor.setHivo(mode);
        program.dialogs().run(editor);
        return;
    }
    if (beside && !beside->m_leaving) {
        beside->reaim(mode);
        return;
    }
    auto *editor = new Egyebadat(program, frame, &frame);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setHivo(mode);
    beside = editor;
    editor->show();
    editor->raise();
    editor->activateWindow();
}

Egyebadat::Egyebadat(core::Program &program, core::Frame &frame, QWidget *parent)
    : ui::DialogForm(QStringLiteral("Egyebadat"), parent), m_program(program), m_frame(frame)
{
    design();
    // A click or an arrow key chooses; the list's taking the focus alone does not.
    connect(m_adatlst, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> chosen = m_adatlst->selectedItems();
        if (!chosen.isEmpty())
            choose(m_adatlst->row(chosen.first()));
    });
    connect(m_adatlst, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(m_adatlst->row(item)); });
    connect(m_add, &QPushButton::clicked, this, &Egyebadat::add);
    connect(m_delete, &QPushButton::clicked, this, &Egyebadat::remove);
    connect(m_close, &QPushButton::clicked, this, &Egyebadat::closeWindow);
    connect(m_modify, &QPushButton::clicked, this, &Egyebadat::modify);
    connect(m_save, &QPushButton::clicked, this, &Egyebadat::saveRename);
}

QString Egyebadat::hivo() const
{
    return m_hivo->text();
}

void Egyebadat::setHivo(const QString &mode)
{
    m_hivo->setText(mode);
}

void Egyebadat::reaim(const QString &mode)
{
    setHivo(mode);
    m_ujadat->clear();
    m_ujadatom->clear();
    build();
    show();
    raise();
    activateWindow();
}

void Egyebadat::activate()
{
    build();
}

void Egyebadat::build()
{
    m_mode = modeOf(hivo());
    if (!m_mode.table.isEmpty())
        m_ujadat->setMaxLength(m_program.textSize(m_mode.table, m_mode.field, 50));
    core::felirattolt(m_program, this);
    feltolt();
    idleButtons();
}

void Egyebadat::unload()
{
    m_adatlst->clear();
    m_jelzo = -1;
}

void Egyebadat::feltolt()
{
    m_adatlst->clear();
    m_jelzo = -1;
    m_chosen.clear();
    m_shown = {};
    db::Database *d = m_program.database();
    if (!d || m_mode.table.isEmpty())
        return;
    try {
        const db::Database::Rows rows =
            d->select(db::Query(QStringLiteral("SELECT %2 FROM %1 ORDER BY %2").arg(m_mode.table, m_mode.field)));
        for (const QVariantList &row : rows.rows)
            m_adatlst->addItem(textOf(row.value(0)));
    } catch (const db::DbError &e) {
        showError(e);
    }
    // Nothing is chosen, and the list's taking the focus must not choose its first value.
    m_adatlst->setCurrentIndex(QModelIndex());
}

void Egyebadat::choose(int row)
{
    QListWidgetItem *item = m_adatlst->item(row);
    if (!item)
        return;
    m_jelzo = row;
    m_chosen = item->text();
    // A rename or a delete goes only over the value as it was shown.
    m_shown = {};
    if (db::Database *d = m_program.database()) {
        try {
            m_shown = db::RowSnapshot::read(*d, m_mode.table, m_mode.field, m_chosen);
        } catch (const db::DbError &) {
            // Unreadable now: the save or delete will say so.
        }
    }
    m_ujadat->setText(m_chosen);
    m_add->setEnabled(false);
    m_delete->setEnabled(true);
    m_save->setEnabled(false);
    m_modify->setEnabled(true);
}

void Egyebadat::idleButtons()
{
    m_add->setEnabled(true);
    m_delete->setEnabled(false);
    m_modify->setEnabled(false);
    m_save->setEnabled(false);
}

void Egyebadat::showError(const db::DbError &e)
{
    // The error number, a space and its text, in the user's language.
    m_program.boxes().show(ui::BoxStyle::Information, QString::number(e.number()) + QLatin1Char(' ') + core::dbErrorText(m_program, e));
}

// The key index compares as the seek did, letter case ignored: a value already in the
// list, also one another workstation has just added, is refused by the database itself.
void Egyebadat::add()
{
    if (!core::granted(m_program, 8))
        return;
    const QString value = m_ujadat->text();
    db::Database *d = m_program.database();
    if (value.isEmpty() || !d || m_mode.table.isEmpty())
        return;
    try {
        d->execute(db::Query(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(m_mode.table, m_mode.field), {value}));
        m_ujadatom->setText(value);
    } catch (const db::DbError &e) {
        if (e.code() != db::ErrorCode::DuplicateKey) {
            // The typed value stays for another try.
            showError(e);
            return;
        }
        m_program.boxes().show(ui::BoxStyle::Information, core::uzenet(m_program, QStringLiteral("vanmar")));
    }
    m_ujadat->clear();
    feltolt();
}

void Egyebadat::modify()
{
    if (!core::granted(m_program, 10))
        return;
    if (m_jelzo < 0)
        return;
    m_add->setEnabled(false);
    m_delete->setEnabled(false);
    m_save->setEnabled(true);
    m_modify->setEnabled(false);
    // The value to rename is the chosen one, whatever has been typed over it since.
    m_renamed = m_chosen;
    m_ujadatom->setText(m_chosen);
}

// The database carries the new name to every row that used the old one, in the same
// statement.
void Egyebadat::saveRename()
{
    const QString value = m_ujadat->text();
    if (!value.isEmpty() && m_program.database() && !m_mode.table.isEmpty()) {
        if (db::textEqual(value, m_renamed))
            m_program.boxes().show(ui::BoxStyle::Information, core::uzenet(m_program, QStringLiteral("vanmar")));
        else if (!rename(value))
            return;
    }
    m_ujadat->clear();
    feltolt();
    idleButtons();
}

// False when the database refused the new name for another reason than a duplicate (a
// row that uses the value cannot take it): the rename stays pending with what was typed.
bool Egyebadat::rename(const QString &value)
{
    try {
        db::updateRow(*m_program.database(), m_shown, {{m_mode.field, value}});
    } catch (const db::DbError &e) {
        if (e.code() == db::ErrorCode::DuplicateKey)
            m_program.boxes().show(ui::BoxStyle::Information, core::uzenet(m_program, QStringLiteral("vanmar")));
        else
            showError(e);
        // Changed or gone elsewhere: the list shows how it stands now.
        return e.code() == db::ErrorCode::DuplicateKey || changedElsewhere(e);
    }
    m_ujadatom->clear();
    // The logged-in user's default lawyer follows the rename, as the user's row has.
    core::Adateler &s = m_program.state();
    if (m_mode.table == QLatin1String("ugyvedek") && !s.aktalapugyv.isEmpty() && db::textEqual(s.aktalapugyv, m_renamed))
        s.aktalapugyv = value;
    return true;
}

bool Egyebadat::changedElsewhere(const db::DbError &e)
{
    return e.code() == db::ErrorCode::NoCurrentRecord || e.code() == db::ErrorCode::ChangedElsewhere;
}

void Egyebadat::remove()
{
    if (!core::granted(m_program, 9))
        return;
    if (m_program.boxes().show(ui::BoxStyle::Confirmation, core::uzenet(m_program, QStringLiteral("torol"))) != ui::Answer::Yes)
        return;
    db::Database *d = m_program.database();
    // The last value of a list is never deleted.
    if (d && m_jelzo >= 0 && m_adatlst->count() > 1) {
        try {
            db::deleteRow(*d, m_shown);
        } catch (const db::DbError &e) {
            if (e.code() == db::ErrorCode::RelatedRecords)
                m_program.boxes().show(ui::BoxStyle::Information, core::uzenet(m_program, QStringLiteral("nemtorol")));
            else
                showError(e);
            // The choice and the boxes stay as they were, unless the value changed elsewhere.
            if (!changedElsewhere(e))
                return;
        }
    }
    feltolt();
    m_ujadat->clear();
    m_ujadatom->clear();
    idleButtons();
}

void Egyebadat::closeWindow()
{
    if (m_save->isEnabled()) {
        if (m_program.boxes().show(ui::BoxStyle::Confirmation, core::uzenet(m_program, QStringLiteral("ments"))) !=
            ui::Answer::Yes)
            return;
        leave(false);
        return;
    }
    leave(true);
}

// Back to the opener: the main menu is behind the modal window; the case window is shown
// again with the value added, and refills its lists.
void Egyebadat::leave(bool handBack)
{
    const Mode mode = m_mode.table.isEmpty() ? modeOf(hivo()) : m_mode;
    const QString value = m_ujadatom->text();
    core::Frame &frame = m_frame;
    QPointer<QWidget> caseWindow = mode.handBackBox.isEmpty() ? nullptr : frame.window(QStringLiteral("Ugyek"), false);
    if (caseWindow && handBack && !value.isEmpty())
        putInto(ui::control(caseWindow, mode.handBackBox), value);
    m_leaving = true;
    done(QDialog::Accepted);
    if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
    if (!caseWindow)
        return;
    frame.showWindow(caseWindow);
    QMetaObject::invokeMethod(caseWindow, "listatolt");
}

void Egyebadat::reject()
{
    // Escape and the window manager's close do what "Bezár" does.
    if (m_leaving)
        ui::DialogForm::reject();
    else
        closeWindow();
}

void Egyebadat::closeEvent(QCloseEvent *e)
{
    if (m_leaving) {
        ui::DialogForm::closeEvent(e);
        return;
    }
    e->ignore();
    closeWindow();
}

} // namespace registers

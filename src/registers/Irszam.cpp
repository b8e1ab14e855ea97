#include "Irszam.h"

#include "Captions.h"
#include "DatabaseErrors.h"
#include "GridLayout.h"
#include "Program.h"
#include "QueryModel.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

namespace registers {

namespace {

QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

Irszam::Irszam(core::Program &program, QWidget *parent)
    : ui::DialogForm(QStringLiteral("irszam"), parent), m_program(program)
{
    design();
    lockBoxes(true);
    // A click or an arrow key in the list chooses a country.
    connect(m_orszlst, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_orszlst->selectedItems().isEmpty())
            chooseCountry();
    });
    connect(m_orszlst, &QListWidget::itemClicked, this, [this] { chooseCountry(); });
    // A click on a row, or Enter on it, chooses it.
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &i) { chooseRow(i.row()); });
    connect(m_grid, &QTableView::activated, this, [this](const QModelIndex &i) { chooseRow(i.row()); });
    connect(m_new, &QPushButton::clicked, this, &Irszam::newCode);
    connect(m_modify, &QPushButton::clicked, this, &Irszam::modify);
    connect(m_save, &QPushButton::clicked, this, &Irszam::save);
    connect(m_delete, &QPushButton::clicked, this, &Irszam::remove);
    connect(m_close, &QPushButton::clicked, this, &Irszam::closeWindow);
}

void Irszam::activate()
{
    // The grid stays empty until a country is chosen.
    m_sqlstr = db::Query(QStringLiteral("select * from irsz"));
    m_grid->setModel(nullptr);
    forgetRow();
    core::felirattolt(m_program, this);
    feltolt();
    m_orszlst->setFocus(Qt::OtherFocusReason);
}

void Irszam::unload()
{
    m_grid->setModel(nullptr);
    forgetRow();
}

void Irszam::feltolt()
{
    m_orszlst->clear();
    db::Database *d = m_program.database();
    if (!d)
        return;
    try {
        for (const QVariantList &row : d->select(db::Query(QStringLiteral("select orszagnev from orszagok"))).rows)
            m_orszlst->addItem(textOf(row.value(0)));
    } catch (const db::DbError &e) {
        showError(e);
    }
    // No country is chosen, and the list's taking the focus must not choose the first one.
    m_orszlst->setCurrentIndex(QModelIndex());
}

// The country's rows, the name bound as a value; the boxes are emptied.
void Irszam::chooseCountry()
{
    QListWidgetItem *item = m_orszlst->currentItem();
    db::Database *d = m_program.database();
    if (!item || !d)
        return;
    const QString name = item->text();
    m_sqlstr = db::Query(QStringLiteral("SELECT * FROM irsz WHERE Orszag = ? COLLATE HU"), {name});
    try {
        m_model->setQuery(m_sqlstr);
    } catch (const db::DbError &e) {
        showError(e);
    }
    m_orszag->setText(name);
    if (m_grid->model() != m_model)
        m_grid->setModel(m_model);
    m_irsz->clear();
    m_hely->clear();
    forgetRow();
    gridoszlopok();
}

void Irszam::gridoszlopok()
{
    ui::applyColumnLayout(m_grid, m_model,
                          {{QStringLiteral("IRSZ"), QStringLiteral("sz3"), 800},
                           {QStringLiteral("Hely"), QStringLiteral("sz4"), 2400},
                           {QStringLiteral("Orszag"), QStringLiteral("sz2"), 1500}},
                          this);
}

// The row is the one whose key the grid's row shows, read afresh: positions move with
// other workstations' writes.
void Irszam::chooseRow(int row)
{
    if (m_grid->model() != m_model || row < 0 || row >= m_model->rowCount())
        return;
    const int keyColumn = m_model->fieldIndex(QStringLiteral("irszsorszam"));
    db::Database *d = m_program.database();
    if (keyColumn < 0 || !d)
        return;
    forgetRow();
    try {
        const QVariant key = m_model->data(m_model->index(row, keyColumn));
        m_shown = db::RowSnapshot::read(*d, QStringLiteral("irsz"), QStringLiteral("irszsorszam"), key);
    } catch (const db::DbError &e) {
        showError(e);
    }
    if (!m_shown.isEmpty()) {
        m_sorsz = m_shown.key();
        m_irsz->setText(textOf(m_shown.value(QStringLiteral("IRSZ"))));
        m_hely->setText(textOf(m_shown.value(QStringLiteral("Hely"))));
    } else {
        // Gone since the list was read: nothing is shown, so nothing can be changed.
        m_irsz->clear();
        m_hely->clear();
    }
    // A pending New or Modify ends here; the buttons and locks stay as they are.
    m_funkcio = 0;
}

void Irszam::forgetRow()
{
    m_sorsz = QVariant();
    m_shown = {};
}

void Irszam::newCode()
{
    if (!core::granted(m_program, 8))
        return;
    setIdleButtons(false);
    if (!m_orszlst->currentItem() && m_orszlst->count() > 0) {
        m_orszlst->setCurrentRow(0);
        chooseCountry();
    }
    if (m_orszag->text().isEmpty())
        m_orszag->setText(QStringLiteral("Magyarország"));
    lockBoxes(false);
    m_irsz->setFocus(Qt::OtherFocusReason);
    m_irsz->clear();
    m_hely->clear();
    m_funkcio = 1;
}

void Irszam::modify()
{
    if (!core::granted(m_program, 10))
        return;
    // Only a row chosen in the list as it stands now.
    if (m_hely->text().isEmpty() || m_shown.isEmpty())
        return;
    setIdleButtons(false);
    lockBoxes(false);
    m_funkcio = 2;
    m_irsz->setFocus(Qt::OtherFocusReason);
}

void Irszam::save()
{
    if (!write())
        return;
    m_funkcio = 0;
    // The country's list read again; with no country chosen there is none to read.
    if (m_orszlst->currentItem())
        chooseCountry();
    forgetRow();
    setIdleButtons(true);
}

// False when the edit is to stay pending: the database refused it, or the row was changed
// on another workstation since it was shown (the next save then goes over the row as it is).
bool Irszam::write()
{
    db::Database *d = m_program.database();
    if (!d)
        return false;
    const QMap<QString, QVariant> values{{QStringLiteral("IRSZ"), m_irsz->text()},
                                         {QStringLiteral("Hely"), m_hely->text()},
                                         {QStringLiteral("Orszag"), m_orszag->text()}};
    try {
        if (m_funkcio == 1 && !m_hely->text().isEmpty()) {
            d->execute(db::Query(QStringLiteral("INSERT INTO irsz (IRSZ, Hely, Orszag) VALUES (?, ?, ?)"),
                                 {values.value("IRSZ"), values.value("Hely"), values.value("Orszag")}));
        } else if (m_funkcio == 2) {
            db::updateRow(*d, m_shown, values);
        }
    } catch (const db::DbError &e) {
        showError(e);
        if (e.code() == db::ErrorCode::NoCurrentRecord)
            return true; // the row is gone: nothing to write over
        if (e.code() == db::ErrorCode::ChangedElsewhere)
            m_shown = db::RowSnapshot::read(*d, m_shown.table(), m_shown.keyColumn(), m_shown.key());
        return false;
    }
    return true;
}

void Irszam::remove()
{
    if (m_hely->text().isEmpty() || m_shown.isEmpty())
        return;
    if (!core::granted(m_program, 9))
        return;
    if (m_program.boxes().show(ui::BoxStyle::Confirmation, core::uzenet(m_program, QStringLiteral("torol"))) != ui::Answer::Yes)
        return;
    if (db::Database *d = m_program.database()) {
        try {
            db::deleteRow(*d, m_shown);
        } catch (const db::DbError &e) {
            showError(e);
        }
    }
    if (m_orszlst->currentItem())
        chooseCountry();
    forgetRow();
}

void Irszam::closeWindow()
{
    if (m_save->isEnabled() &&
        m_program.boxes().show(ui::BoxStyle::Confirmation, core::uzenet(m_program, QStringLiteral("ments"))) != ui::Answer::Yes)
        return;
    accept();
}

// Escape does what "Bezár" does; the close box closes without a question.
void Irszam::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        closeWindow();
        return;
    }
    ui::DialogForm::keyPressEvent(e);
}

void Irszam::lockBoxes(bool locked)
{
    m_irsz->setReadOnly(locked);
    m_hely->setReadOnly(locked);
}

void Irszam::setIdleButtons(bool idle)
{
    m_new->setEnabled(idle);
    m_modify->setEnabled(idle);
    m_delete->setEnabled(idle);
    m_save->setEnabled(!idle);
}

void Irszam::showError(const db::DbError &e)
{
    core::showDbError(m_program, e, {this, QStringLiteral("irszam")});
}

} // namespace registers

/*
 * Runs the partners register: lists the partners by name, shows the chosen one in boxes, and adds,
 * changes or deletes partners. Activating a grid row leads through choose() to showPartner(),
 * which fills the boxes and keeps the row in m_shown, the snapshot that updates and deletes are
 * given. ujugyfel() and modosit() open an edit and note its kind in the hidden hivo box; ment()
 * reads that to choose between insert and update. An enabled m_g5 marks a pending edit, and a
 * filled m_ukod marks a partner on show.
 */
#include "Partnerek.h"

#include "AddressEntry.h"
#include "BoxText.h"
#include "Captions.h"
#include "DatabaseErrors.h"
#include "Emailkuld.h"
#include "Frame.h"
#include "GridLayout.h"
#include "LockableComboBox.h"
#include "Program.h"
#include "QueryModel.h"
#include "RecordWindow.h"
#include "Telhivo.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>

namespace registers {

namespace {

const QString kTable = QStringLiteral("partner");
const QString kKey = QStringLiteral("pkod");
const QString kCountry = QStringLiteral("porszag");
const QString kMagyarorszag = QStringLiteral("Magyarország");

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

Partnerek::Partnerek(core::Program &program, core::Frame &frame)
    : ui::Form(QStringLiteral("Partnerek")), m_program(program), m_frame(frame)
{
    // Must come first: limitBoxes() walks m_columns, which design() fills, and the address entry
    // and the connections below take the widgets it creates.
    design();
    limitBoxes();
    new core::AddressEntry(program, core::AddressBoxes{m_orszag, m_irsz, m_hely, m_helylista1}, m_modositott, this);
    setBoxesLocked(true);

    connect(m_grid, &QTableView::activated, this, &Partnerek::choose);
    connect(m_g3, &QPushButton::clicked, this, &Partnerek::ujugyfel);
    connect(m_g4, &QPushButton::clicked, this, &Partnerek::modosit);
    connect(m_g5, &QPushButton::clicked, this, &Partnerek::ment);
    connect(m_g6, &QPushButton::clicked, this, &Partnerek::torol);
    connect(m_g7, &QPushButton::clicked, this, &Partnerek::bezar);
    // The address is read at the click, so text typed but not yet saved is what is used. The two
    // dialling buttons below work the same way.
    connect(m_em1, &QPushButton::clicked, this,
            [this] { core::Emailkuld(m_program, m_email->text(), QString(), QString(), QString()); });
    // One dialler for the whole program: the frame holds it.
    connect(m_Tg1, &QPushButton::clicked, this, [this] { core::Telhivo::load(m_program, &m_frame)->telefonhiv(m_tel1->text()); });
    connect(m_Tg2, &QPushButton::clicked, this, [this] { core::Telhivo::load(m_program, &m_frame)->telefonhiv(m_tel2->text()); });
}

QString Partnerek::hivo() const
{
    // The mode is not cleared after a save, so a "1" or "2" here does not prove that an edit is
    // still pending; m_g5 being enabled does.
    return m_hivo->text();
}

// No border, no title bar and no menu whose shortcut would close it: only "Bezár" does,
// or the frame.
bool Partnerek::event(QEvent *e)
{
    // The parent changes when the window is put into its MDI subwindow. Only then is there a frame
    // to strip, and with another parent the cast gives null and nothing happens.
    if (e->type() == QEvent::ParentChange) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            sub->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
            sub->setSystemMenu(nullptr);
        }
    }
    return ui::Form::event(e);
}

void Partnerek::load()
{
    try {
        db::Database &d = m_program.openDatabase();
        // Created once and kept, so a further load only runs the query again. If the database
        // cannot be opened the pointer stays null, and gridoszlopok() and choose() return at once.
        if (!m_adodc1) {
            m_adodc1 = new db::QueryModel(&d, this);
            m_adodc1->setObjectName(QStringLiteral("Adodc1"));
            ui::bindGrid(m_grid, m_adodc1);
        }
        m_adodc1->setQuery(db::Query(QStringLiteral("select * from partner order by pnev1")));
    } catch (const db::DbError &e) {
        showError(e);
    }
    // Before the first captioning: the headings are the design's until the grid is read again.
    gridoszlopok();
}

void Partnerek::unload()
{
    m_shown = {};
    // While the whole frame is closing, the menu must not come up again.
    if (!m_frame.closing())
        m_frame.showMainMenu();
}

void Partnerek::activate()
{
    core::felirattolt(m_program, this);
    core::refillCountries(m_program, m_orszag);
    core::placeAboveMiddle(this);
    // Focus is moved only when it lies outside this window, so a box the user has just clicked
    // keeps it. Otherwise it returns to the child that had it last, or to the grid when there is
    // none.
    if (!isAncestorOf(QApplication::focusWidget())) {
        QWidget *last = focusWidget();
        (last && last != this ? last : static_cast<QWidget *>(m_grid))->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void Partnerek::gridoszlopok()
{
    if (!m_adodc1)
        return;
    ui::applyColumnLayout(m_grid, m_adodc1,
                          {{QStringLiteral("pnev1"), QStringLiteral("sz2"), 1800},
                           {QStringLiteral("phely"), QStringLiteral("sz6"), 2400},
                           {QStringLiteral("porszag"), QStringLiteral("sz4"), 1500},
                           {QStringLiteral("putca"), QStringLiteral("sz7"), 1500},
                           {QStringLiteral("ptel1"), QStringLiteral("sz8"), 1300},
                           {QStringLiteral("ptel2"), QStringLiteral("sz9"), 1300}},
                          this);
}

// Leaves the boxes and m_shown alone, which lets ment() call it after a refused save without
// losing the input. The columns are laid out again even when the query fails.
void Partnerek::refreshGrid()
{
    if (m_adodc1) {
        try {
            m_adodc1->setQuery(db::Query(QStringLiteral("select * from Partner order by pnev1")));
        } catch (const db::DbError &e) {
            showError(e);
        }
    }
    gridoszlopok();
}

// The chosen partner is the one whose key the grid's row holds: positions shift with
// ties in the name and with other workstations' writes.
void Partnerek::choose(const QModelIndex &index)
{
    if (!m_adodc1 || !index.isValid())
        return;
    // The key column is looked up by name, ignoring case, because "select *" promises no fixed
    // position for it.
    int keyColumn = -1;
    const QStringList &fields = m_adodc1->fieldNames();
    for (int c = 0; c < fields.size(); ++c)
        if (fields[c].compare(kKey, Qt::CaseInsensitive) == 0)
            keyColumn = c;
    if (keyColumn < 0)
        return;
    const QVariant pkod = m_adodc1->data(m_adodc1->index(index.row(), keyColumn));
    if (pkod.isNull())
        return;
    // The partner is read afresh, since the grid may hold older values and m_shown should start
    // from the row as it is now. If the row has gone, the snapshot is empty and the boxes stay as
    // they were.
    try {
        const db::RowSnapshot row = db::RowSnapshot::read(m_program.openDatabase(), kTable, kKey, pkod);
        if (!row.isEmpty())
            showPartner(row);
    } catch (const db::DbError &e) {
        showError(e);
    }
}

void Partnerek::showPartner(const db::RowSnapshot &row)
{
    m_shown = row;
    m_ukod->setText(text(row.value(kKey)));
    for (const auto &[column, box] : m_columns)
        ui::putText(box, text(row.value(column)));
    // The country box is a combo box and not in m_columns, so it needs its own line here, as in
    // boxValues(), emptyBoxes() and setBoxesLocked().
    ui::putText(m_orszag->lineEdit(), text(row.value(kCountry)));
}

void Partnerek::ujugyfel()
{
    if (!core::granted(m_program, 8))
        return;
    setEditing(true);
    // Empties the visible boxes only. m_ukod and m_shown keep the former partner until ment() has
    // inserted the new one; modify and delete are disabled meanwhile.
    emptyBoxes();
    setBoxesLocked(false);
    m_nev1->setFocus(Qt::OtherFocusReason);
    m_hivo->setText(QStringLiteral("1"));
}

void Partnerek::modosit()
{
    if (!core::granted(m_program, 10))
        return;
    // An empty m_ukod means no partner is on show, so there is nothing to modify.
    if (m_ukod->text().isEmpty())
        return;
    setEditing(true);
    setBoxesLocked(false);
    m_nev1->setFocus(Qt::OtherFocusReason);
    m_hivo->setText(QStringLiteral("2"));
}

// The map sorts by column name, so keys() and values() come out in the same order and the INSERT
// in ment() can pair them. The key pkod is left out: the database assigns it.
QMap<QString, QVariant> Partnerek::boxValues() const
{
    QMap<QString, QVariant> values;
    for (const auto &[column, box] : m_columns)
        values.insert(column, box->text());
    values.insert(kCountry, m_orszag->currentText());
    return values;
}

// A save the database refuses, or one over a partner another workstation changed or
// deleted meanwhile, says why and keeps the input and the pending edit.
void Partnerek::ment()
{
    const QString mode = hivo();
    try {
        db::Database &d = m_program.openDatabase();
        if (mode == QLatin1String("1")) {
            // Only a new partner gets the default country. It goes into the box before boxValues()
            // reads it, so the screen and the stored row agree.
            if (m_orszag->currentText().isEmpty())
                ui::putText(m_orszag->lineEdit(), kMagyarorszag);
            const QMap<QString, QVariant> values = boxValues();
            QStringList marks;
            for (int i = 0; i < values.size(); ++i)
                marks << QStringLiteral("?");
            // Nine text boxes and the country make ten columns and ten marks, from pemail to
            // putca. Only column names fixed in the design enter the SQL text; the box contents
            // travel as bound values.
            d.execute(db::Query(QStringLiteral("INSERT INTO partner (%1) VALUES (%2)")
                                    .arg(values.keys().join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                                values.values()));
            // Has to be asked right after the insert, before another one on this connection
            // replaces it. Reading the row back gives m_shown the stored values, so the new
            // partner can be modified or deleted without being chosen first.
            const qint64 pkod = d.lastInsertId();
            m_ukod->setText(QString::number(pkod));
            m_shown = db::RowSnapshot::read(d, kTable, kKey, pkod);
        } else if (mode == QLatin1String("2")) {
            // The snapshot returned replaces the old one, so the next edit starts from what this
            // save wrote. If the call throws, m_shown keeps its former value.
            m_shown = db::updateRow(d, m_shown, boxValues());
        }
    } catch (const db::DbError &e) {
        showError(e);
        // The list then shows what the other workstation did.
        if (e.code() == db::ErrorCode::ChangedElsewhere || e.code() == db::ErrorCode::NoCurrentRecord)
            refreshGrid();
        // Returning here skips setEditing(false), which is what keeps the save button enabled and
        // the edit pending.
        return;
    }
    refreshGrid();
    setEditing(false);
}

void Partnerek::torol()
{
    if (!core::granted(m_program, 9))
        return;
    if (m_ukod->text().isEmpty())
        return;
    if (m_program.boxes().show(ui::BoxStyle::Confirmation, core::uzenet(m_program, QStringLiteral("torol"))) == ui::Answer::Yes) {
        bool deleted = true;
        try {
            db::deleteRow(m_program.openDatabase(), m_shown);
        } catch (const db::DbError &e) {
            // Gone already: what the user asked for holds. Changed meanwhile: the user sees
            // the other change before deleting it.
            if (e.code() != db::ErrorCode::NoCurrentRecord) {
                deleted = false;
                showError(e);
            }
        }
        // Clearing m_ukod along with the boxes makes a second delete, or a modify, stop at its
        // check until another partner is chosen.
        if (deleted) {
            emptyBoxes();
            m_ukod->clear();
            m_shown = {};
        }
    }
    // Reached after a "No" and after a refused delete as well, so the list is current in each
    // case.
    refreshGrid();
}

void Partnerek::bezar()
{
    // Any answer but Yes keeps the window open with its edit. Without a pending edit the box is
    // not shown at all.
    if (m_g5->isEnabled() &&
        m_program.boxes().show(ui::BoxStyle::Confirmation, core::uzenet(m_program, QStringLiteral("ments"))) != ui::Answer::Yes)
        return;
    m_frame.unloadWindow(objectName());
}

void Partnerek::emptyBoxes()
{
    for (const auto &entry : m_columns)
        ui::putText(entry.second, QString());
    ui::putText(m_orszag->lineEdit(), QString());
}

void Partnerek::setBoxesLocked(bool locked)
{
    // The key is read-only in both states; only the database gives it a value.
    m_ukod->setReadOnly(true);
    for (const auto &entry : m_columns)
        entry.second->setReadOnly(locked);
    m_orszag->setLocked(locked);
}

// "Ment" while an edit is pending; "Új", "Módosít" and "Töröl" otherwise.
void Partnerek::setEditing(bool editing)
{
    // The save button is the opposite of the other three, so a second edit cannot be started from
    // the buttons while one is pending. bezar() also relies on this state.
    m_g5->setEnabled(editing);
    m_g3->setEnabled(!editing);
    m_g4->setEnabled(!editing);
    m_g6->setEnabled(!editing);
}

void Partnerek::showError(const db::DbError &e)
{
    core::showDbError(m_program, e, {this, QStringLiteral("Partnerek")});
}

} // namespace registers

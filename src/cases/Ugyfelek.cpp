/*
 * Keeps one client's record in boxes that stay locked until the user starts a new client or a
 * change. Filling the window finds the row by the key the hub holds, puts its columns in the boxes
 * and keeps a snapshot of the row in m_shown. The text in m_hivo is the mode: starting an entry
 * sets it, and the save reads it to choose between inserting a row and updating the shown one.
 * Mode "3" comes from the case window, and its save hands the new key and name back there. The
 * snapshot lets saves and deletes notice a row that has changed since it was read.
 */
#include "Ugyfelek.h"

#include "AddressEntry.h"
#include "BoxText.h"
#include "Captions.h"
#include "DatabaseErrors.h"
#include "Emailkuld.h"
#include "Frame.h"
#include "Keres.h"
#include "LockableComboBox.h"
#include "Program.h"
#include "RecordWindow.h"
#include "Telhivo.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace cases {

namespace {

// The country a new client gets when its country box is left empty; a change of an existing client
// may leave it empty.
const QString kMagyarorszag = QStringLiteral("Magyarország");

// A column the recordset lacks and a null both give an empty string, so a list that selects fewer
// columns can still fill the boxes.
QString textOf(const db::Recordset &rs, const QString &column)
{
    if (rs.fieldIndex(column) < 0)
        return {};
    const QVariant v = rs.value(column);
    return v.isNull() ? QString() : v.toString();
}

// A Yes/No column is True when it holds a number other than 0.
bool isTrue(const QVariant &v)
{
    if (v.isNull())
        return false;
    bool ok = false;
    // The number is tried first: "-1" gives true and "0" gives false. Text that is no number
    // counts only as the word "true" in any letter case, so an empty string is false.
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d != 0 : v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void uncheck(QRadioButton *b)
{
    // An exclusive option cannot be cleared while it is exclusive.
    b->setAutoExclusive(false);
    b->setChecked(false);
    // Exclusive again, so that choosing one option later clears the other.
    b->setAutoExclusive(true);
}

} // namespace

Ugyfelek::Ugyfelek(core::Program &program, core::Frame &frame)
    : ui::Form(QStringLiteral("Ugyfelek")), m_program(program), m_frame(frame)
{
    design();
    limitBoxes();
    new core::AddressEntry(program, core::AddressBoxes{m_orszag, m_irsz, m_hely, m_helylista1}, m_modositott, this);
    // The window starts read-only; ujugyfel and modosit open the boxes once the user's right has
    // been tested.
    setBoxesLocked(true);

    // The option group is one tab stop, at its chosen option (at the first when none is).
    auto tabStop = [this] {
        // True only when m_g2 alone is chosen; with neither chosen the tab stop falls to m_g1. The
        // other option keeps click focus, so the mouse still reaches it while Tab passes it by.
        const bool second = m_g2->isChecked() && !m_g1->isChecked();
        m_g1->setFocusPolicy(second ? Qt::ClickFocus : Qt::StrongFocus);
        m_g2->setFocusPolicy(second ? Qt::StrongFocus : Qt::ClickFocus);
    };
    connect(m_g1, &QRadioButton::toggled, this, tabStop);
    connect(m_g2, &QRadioButton::toggled, this, tabStop);
    // Run once by hand, since no toggle has happened yet to set the first focus policies.
    tabStop();

    connect(m_g3, &QPushButton::clicked, this, &Ugyfelek::ujugyfel);
    connect(m_g4, &QPushButton::clicked, this, &Ugyfelek::modosit);
    connect(m_g5, &QPushButton::clicked, this, &Ugyfelek::ment);
    connect(m_g6, &QPushButton::clicked, this, &Ugyfelek::torol);
    connect(m_g7, &QPushButton::clicked, this, &Ugyfelek::bezar);
    connect(m_em1, &QPushButton::clicked, this,
            [this] { core::Emailkuld(m_program, m_email->text(), QString(), QString(), QString()); });
    // One dialler for the whole program: the frame holds it.
    connect(m_Tg1, &QPushButton::clicked, this, [this] { core::Telhivo::load(m_program, &m_frame)->telefonhiv(m_tel1->text()); });
    connect(m_Tg2, &QPushButton::clicked, this, [this] { core::Telhivo::load(m_program, &m_frame)->telefonhiv(m_tel2->text()); });
}

QString Ugyfelek::hivo() const
{
    return m_hivo->text();
}

void Ugyfelek::setHivo(const QString &mode)
{
    m_hivo->setText(mode);
}

bool Ugyfelek::event(QEvent *e)
{
    // No border and no title bar: the window is closed only through "Bezár".
    if (e->type() == QEvent::ParentChange) {
        // The flags belong to the MDI frame around this form, which is known only once the form
        // has been given its parent. With any other parent the cast gives null and nothing
        // changes.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    }
    return ui::Form::event(e);
}

void Ugyfelek::load()
{
    // The hub's list as it stands now; its later searches do not reach this window.
    if (auto *hub = m_frame.window<Keres>(QStringLiteral("Keres"), false)) {
        // A copy, kept in m_ugyfrst for clientRow. A blank query is not stored, and clientRow then
        // asks the table directly.
        const db::Query q = hub->forrasQuery();
        if (!q.sql.trimmed().isEmpty())
            m_ugyfrst = q;
    }
}

void Ugyfelek::unload()
{
    m_ugyfrst.reset();
}

void Ugyfelek::activate()
{
    core::felirattolt(m_program, this);
    core::refillCountries(m_program, m_orszag);
    core::placeAboveMiddle(this);
    // As a shown window does: the focus goes back to its box, or to the first one.
    if (!isAncestorOf(QApplication::focusWidget())) {
        // The form can itself be its own focus widget, which is no box to return to; the first
        // name box takes the focus then, as when there is none.
        QWidget *last = focusWidget();
        (last && last != this ? last : m_nev1)->setFocus(Qt::ActiveWindowFocusReason);
    }
}

// Returns the client's row ready for editing, or a recordset without a current row. Callers must
// test hasCurrent() before reading from it.
db::Recordset Ugyfelek::clientRow(const QString &ukod)
{
    db::Database *d = &m_program.openDatabase();
    bool ok = false;
    // Spaces around the key are allowed: " 42 " gives 42. An empty or non-numeric key gives no row
    // and runs no query.
    const qint64 key = ukod.trimmed().toLongLong(&ok);
    if (!ok)
        return {};
    if (m_ugyfrst) {
        try {
            // One keyed lookup within the list, not a walk over it.
            db::Query q(QStringLiteral("SELECT * FROM (%1) WHERE ukod = ?").arg(db::Database::translate(m_ugyfrst->sql)),
                        m_ugyfrst->params);
            // The key goes in last because its question mark stands after those of the inner list.
            // With two parameters in the list, the key is the third.
            q.params << key;
            db::Recordset rs = d->openRecordset(q);
            if (rs.hasCurrent()) {
                // The row was read through a subquery, so the table and key that a later edit
                // writes to are named here.
                rs.setUpdateTarget(QStringLiteral("ugyfelek"), QStringLiteral("ukod"));
                return rs;
            }
        } catch (const db::DbError &) {
            // A list that has no client key (the hub's case list) leaves the table to ask.
        }
    }
    // Reached also when the list ran but does not hold the client, such as one just saved that
    // does not match the hub's search.
    db::Recordset rs = d->openRecordset(db::Query(QStringLiteral("SELECT * FROM ugyfelek WHERE ukod = ?"), {key}));
    rs.setUpdateTarget(QStringLiteral("ugyfelek"), QStringLiteral("ukod"));
    return rs;
}

void Ugyfelek::ugyffeltolt()
{
    ensureLoaded();
    auto *hub = m_frame.window<Keres>(QStringLiteral("Keres"), false);
    db::Recordset rs;
    try {
        // Without the hub the key is empty, so clientRow finds nothing and the window is emptied.
        rs = clientRow(hub ? hub->ksorsz() : QString());
    } catch (const db::DbError &) {
        // Skipped: the window then shows no client.
    }
    // Dropped before the new row is looked at, so that a later save or delete cannot act on the
    // client shown before.
    m_shown = {};
    if (!rs.hasCurrent()) {
        // Nobody has the key: nothing of another client is shown.
        m_ukod->clear();
        emptyBoxes();
    } else {
        // The snapshot is read from the table itself by key, since the recordset may come from the
        // hub's list with other columns.
        readShown(rs.value(QStringLiteral("ukod")));
        m_ukod->setText(textOf(rs, QStringLiteral("ukod")));
        ui::putText(m_nev1, textOf(rs, QStringLiteral("unev1")));
        ui::putText(m_nev2, textOf(rs, QStringLiteral("unev2")));
        ui::putText(m_orszag->lineEdit(), textOf(rs, QStringLiteral("uorszag")));
        ui::putText(m_hely, textOf(rs, QStringLiteral("uhely")));
        ui::putText(m_utca, textOf(rs, QStringLiteral("uutca")));
        ui::putText(m_irsz, textOf(rs, QStringLiteral("uirsz")));
        ui::putText(m_tel1, textOf(rs, QStringLiteral("utel1")));
        ui::putText(m_tel2, textOf(rs, QStringLiteral("utel2")));
        ui::putText(m_fax, textOf(rs, QStringLiteral("ufax")));
        ui::putText(m_email, textOf(rs, QStringLiteral("uemail")));
        ui::putText(m_anyja, textOf(rs, QStringLiteral("uanyja")));
        ui::putText(m_szemszam, textOf(rs, QStringLiteral("uszemszam")));
        ui::putText(m_adoszam, textOf(rs, QStringLiteral("uadoszam")));
        ui::putText(m_cegszam, textOf(rs, QStringLiteral("ucegszam")));
        // A missing or null column counts as a private person, which is m_g2.
        const bool ceg = rs.fieldIndex(QStringLiteral("ucegprivat")) >= 0 && isTrue(rs.value(QStringLiteral("ucegprivat")));
        (ceg ? m_g1 : m_g2)->setChecked(true);
    }
    // The hub fills the window before it shows it; then the focus is not moved.
    if (isVisible())
        m_nev1->setFocus(Qt::OtherFocusReason);
}

void Ugyfelek::ujugyfel()
{
    ensureLoaded();
    // Tested before anything is touched: a refusal leaves the boxes, the buttons and the mode as
    // they were.
    if (!core::granted(m_program, 8))
        return;
    m_g5->setEnabled(true);
    m_g4->setEnabled(false);
    m_g6->setEnabled(false);
    m_g3->setEnabled(false);
    emptyBoxes();
    setBoxesLocked(false);
    m_nev1->setFocus(Qt::OtherFocusReason);
    // The caller sets mode "3" before calling, as Ugyek::openNewClient does; set afterwards, the
    // mode would already be "1" and the other buttons would still show. In mode "3" only saving or
    // closing is left, and the mode stays so that ment knows to hand the client back.
    if (hivo() == QLatin1String("3")) {
        m_g5->setText(QStringLiteral("Ment és Vissza"));
        m_g4->hide();
        m_g6->hide();
        m_g3->hide();
    } else {
        setHivo(QStringLiteral("1"));
    }
}

void Ugyfelek::modosit()
{
    if (!core::granted(m_program, 10))
        return;
    m_g5->setEnabled(true);
    m_g3->setEnabled(false);
    m_g6->setEnabled(false);
    m_g4->setEnabled(false);
    setBoxesLocked(false);
    m_nev1->setFocus(Qt::OtherFocusReason);
    // Makes ment update the row whose key is in m_ukod instead of adding one.
    setHivo(QStringLiteral("2"));
}

// Shared by the insert and the update, so both write the same columns. The caller has called
// addNew() or edit() on the recordset before, and calls update() after. A column added here needs
// its label in showError and its box filled in ugyffeltolt.
void Ugyfelek::writeColumns(db::Recordset &rs)
{
    rs.setValue(QStringLiteral("unev1"), m_nev1->text());
    rs.setValue(QStringLiteral("unev2"), m_nev2->text());
    rs.setValue(QStringLiteral("uorszag"), m_orszag->currentText());
    rs.setValue(QStringLiteral("uhely"), m_hely->text());
    rs.setValue(QStringLiteral("uutca"), m_utca->text());
    rs.setValue(QStringLiteral("uirsz"), m_irsz->text());
    rs.setValue(QStringLiteral("utel1"), m_tel1->text());
    rs.setValue(QStringLiteral("utel2"), m_tel2->text());
    rs.setValue(QStringLiteral("ufax"), m_fax->text());
    rs.setValue(QStringLiteral("uemail"), m_email->text());
    // The column holds true or false: with neither option chosen the client is a private person.
    rs.setValue(QStringLiteral("ucegprivat"), m_g1->isChecked());
    rs.setValue(QStringLiteral("uanyja"), m_anyja->text());
    rs.setValue(QStringLiteral("uszemszam"), m_szemszam->text());
    rs.setValue(QStringLiteral("uadoszam"), m_adoszam->text());
    rs.setValue(QStringLiteral("ucegszam"), m_cegszam->text());
}

// A failed save shows the database's error and leaves the window as it was, input and all.
void Ugyfelek::ment()
{
    // Modes "1" and "3" insert, "2" updates. Any other mode writes nothing and only resets the
    // buttons below.
    const QString mode = hivo();
    try {
        db::Database *d = &m_program.openDatabase();
        if (mode == QLatin1String("1") || mode == QLatin1String("3")) {
            db::Recordset ujugyfrst = d->openTable(QStringLiteral("ugyfelek"));
            ujugyfrst.addNew();
            // Done before writeColumns, which reads the box, so the default country reaches both
            // the row and the window.
            if (m_orszag->currentText().isEmpty())
                ui::putText(m_orszag->lineEdit(), kMagyarorszag);
            writeColumns(ujugyfrst);
            ujugyfrst.update();
            // The key exists only after update() has inserted the row. It must be in m_ukod before
            // handBack, which sends it from there.
            m_ukod->setText(QString::number(d->lastInsertId()));
            readShown(d->lastInsertId());
            if (mode == QLatin1String("3"))
                handBack();
        } else if (mode == QLatin1String("2")) {
            db::Recordset ugyfrst = clientRow(m_ukod->text());
            // A client deleted meanwhile: nothing is written, least of all another client.
            if (!ugyfrst.hasCurrent())
                throw db::DbError(db::ErrorCode::NoCurrentRecord,
                                  QStringLiteral("No current record: no client has the key \"%1\" any more.").arg(m_ukod->text()));
            // Another workstation's change since the window was filled is not overwritten.
            ugyfrst.edit(m_shown);
            writeColumns(ugyfrst);
            ugyfrst.update();
            readShown(m_shown.key());
        }
    } catch (const db::DbError &e) {
        // Returning here keeps the save button enabled, so the user can correct the input and save
        // again, and bezar still asks before closing.
        showError(e, QStringLiteral("g5"));
        return;
    }
    m_g5->setEnabled(false);
    m_g4->setEnabled(true);
    m_g6->setEnabled(true);
    m_g3->setEnabled(true);
}

void Ugyfelek::readShown(const QVariant &ukod)
{
    // Emptied first: when there is no database or the read fails, the snapshot is empty and not
    // that of an earlier row.
    m_shown = {};
    try {
        if (db::Database *d = m_program.database())
            m_shown = db::RowSnapshot::read(*d, QStringLiteral("ugyfelek"), QStringLiteral("ukod"), ukod);
    } catch (const db::DbError &) {
        // Unreadable now: the save then finds the row by its key alone.
    }
}

void Ugyfelek::handBack()
{
    QWidget *caseWindow = m_frame.window(QStringLiteral("Ugyek"), false);
    if (caseWindow)
        m_frame.showWindow(caseWindow);
    // Ugyek::takeClient puts the key and the name into the case. The window hides after that, and
    // the focus moves last, to the box where work on the case goes on.
    emit clientSaved(m_ukod->text(), m_nev1->text());
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->hide();
    else
        hide();
    if (caseWindow) {
        if (QWidget *ugytipus = ui::control(caseWindow, QStringLiteral("ugytipus")))
            ugytipus->setFocus(Qt::OtherFocusReason);
    }
}

void Ugyfelek::torol()
{
    if (!core::granted(m_program, 9))
        return;
    if (m_program.boxes().show(ui::BoxStyle::Confirmation, core::uzenet(m_program, QStringLiteral("torol"))) != ui::Answer::Yes)
        return;
    try {
        db::Database *d = &m_program.openDatabase();
        bool ok = false;
        const qint64 key = m_ukod->text().trimmed().toLongLong(&ok);
        if (ok) {
            const db::Recordset cases =
                d->openRecordset(db::Query(QStringLiteral("select * from ugyek where ugyfelkod=?"), {key}));
            // One case is enough to refuse: its ugyfelkod would otherwise point to a client that
            // is gone.
            if (cases.hasCurrent()) {
                m_program.boxes().show(ui::BoxStyle::Information, core::uzenet(m_program, QStringLiteral("nemtorol")));
                return;
            }
        }
        if (!m_shown.isEmpty())
            db::deleteRow(*d, m_shown);
        // Reached only when the delete did not throw; after an error the snapshot and the boxes
        // stay, and the delete can be tried again.
        m_shown = {};
    } catch (const db::DbError &e) {
        showError(e, QStringLiteral("g6"));
        return;
    }
    emptyBoxes();
}

void Ugyfelek::bezar()
{
    // The enabled save button stands for unsaved input: ujugyfel and modosit enable it, and a
    // successful ment disables it. Any answer but Yes keeps the window open.
    if (m_g5->isEnabled() &&
        m_program.boxes().show(ui::BoxStyle::Confirmation, core::uzenet(m_program, QStringLiteral("ments"))) != ui::Answer::Yes)
        return;
    // The mode is read and the next window found before this one closes. The QPointer turns null
    // if that window is destroyed meanwhile.
    const QPointer<QWidget> next =
        m_frame.window(hivo() == QLatin1String("3") ? QStringLiteral("Ugyek") : QStringLiteral("Keres"), false);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
    if (next)
        m_frame.showWindow(next);
}

void Ugyfelek::emptyBoxes()
{
    for (QWidget *w : m_dataBoxes) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            ui::putText(e, QString());
    }
    // Only the text of the country box is emptied; its list of countries stays.
    ui::putText(m_orszag->lineEdit(), QString());
    uncheck(m_g1);
    uncheck(m_g2);
}

void Ugyfelek::setBoxesLocked(bool locked)
{
    for (QWidget *w : m_dataBoxes) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setReadOnly(locked);
    }
    // A combo box has no read-only state of its own as a line edit has, so it is locked
    // separately.
    m_orszag->setLocked(locked);
}

void Ugyfelek::showError(const db::DbError &e, const QString &operation)
{
    // Pairs each column that writeColumns sets, except ucegprivat, with the name of a label on
    // this form, so that an error naming a column can be matched to its box.
    static const QMap<QString, QString> labels{
        {QStringLiteral("unev1"), QStringLiteral("sz2")},      {QStringLiteral("unev2"), QStringLiteral("sz3")},
        {QStringLiteral("uorszag"), QStringLiteral("sz4")},    {QStringLiteral("uirsz"), QStringLiteral("sz5")},
        {QStringLiteral("uhely"), QStringLiteral("sz6")},      {QStringLiteral("uutca"), QStringLiteral("sz7")},
        {QStringLiteral("utel1"), QStringLiteral("sz8")},      {QStringLiteral("utel2"), QStringLiteral("sz9")},
        {QStringLiteral("ufax"), QStringLiteral("sz10")},      {QStringLiteral("uemail"), QStringLiteral("sz11")},
        {QStringLiteral("uanyja"), QStringLiteral("sz12")},    {QStringLiteral("uszemszam"), QStringLiteral("sz13")},
        {QStringLiteral("uadoszam"), QStringLiteral("sz14")},  {QStringLiteral("ucegszam"), QStringLiteral("sz15")}};
    core::showDbError(m_program, e, {this, operation, labels});
}

} // namespace cases

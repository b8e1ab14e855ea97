#include "AddressEntry.h"

#include "BoxText.h"
#include "Captions.h"
#include "ComboAutoComplete.h"
#include "ErrorLog.h"
#include "IrszKeres.h"
#include "Program.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>

namespace core {

namespace {

// Focus that leaves with the window (another program, a message box) or for a popup is
// no leaving of the box: the old runtime raised no lost-focus event then.
bool leftTheBox(const QEvent *e)
{
    if (e->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason r = static_cast<const QFocusEvent *>(e)->reason();
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

} // namespace

AddressEntry::AddressEntry(Program &program, const AddressBoxes &boxes, std::optional<int> &modositott,
                           QObject *parent, std::optional<AddressErrorLog> errorLog)
    : QObject(parent), m_program(program), m_boxes(boxes), m_modositott(modositott), m_errorLog(std::move(errorLog)),
      m_typeAhead(new ui::ComboTypeAhead(boxes.orszag, this))
{
    // Typed or put there by the program, every change counts.
    connect(m_boxes.irsz, &QLineEdit::textChanged, this, [this] { m_modositott = 1; });
    connect(m_boxes.helylista, &QListWidget::currentRowChanged, this, [this] {
        if (!m_filling)
            pick();
    });
    connect(m_boxes.helylista, &QListWidget::itemClicked, this, [this] { pick(); });
    m_boxes.irsz->installEventFilter(this);
    m_boxes.hely->installEventFilter(this);
    m_boxes.helylista->installEventFilter(this);
    m_boxes.helylista->hide();
}

bool AddressEntry::eventFilter(QObject *watched, QEvent *e)
{
    if (leftTheBox(e)) {
        if (watched == m_boxes.irsz)
            postalCodeLeft();
        else if (watched == m_boxes.hely)
            placeLeft();
        else if (watched == m_boxes.helylista)
            m_boxes.helylista->hide();
    }
    return QObject::eventFilter(watched, e);
}

void AddressEntry::logError(const QString &place, const QString &text)
{
    hibanaplo(m_program, m_errorLog->module, place, text);
}

void AddressEntry::postalCodeLeft()
{
    if (m_modositott != 1)
        return;
    const QString orszag = m_boxes.orszag->currentText();
    const QString irsz = m_boxes.irsz->text();
    if (orszag.isEmpty()) {
        m_program.boxes().show(ui::BoxStyle::Information, uzenet(m_program, QStringLiteral("nincsorsz")));
        return;
    }
    // The two capitals: exact text, letter case counts; the flag stays up.
    if (irsz.startsWith(QLatin1Char('1'))) {
        if (orszag == QStringLiteral("Magyarország")) {
            ui::putText(m_boxes.hely, QStringLiteral("Budapest"));
            return;
        }
        if (orszag == QStringLiteral("Ausztria")) {
            ui::putText(m_boxes.hely, QStringLiteral("Wien"));
            return;
        }
    }
    QStringList places;
    try {
        db::Database *d = &m_program.openDatabase();
        // The columns compare as the database compares text: letter case does not matter.
        const db::Database::Rows rows =
            d->select(db::Query(QStringLiteral("SELECT Hely FROM irsz WHERE Orszag = ? AND IRSZ = ?"), {orszag, irsz}));
        for (const QVariantList &row : rows.rows)
            places << row.value(0).toString();
    } catch (const db::DbError &e) {
        if (m_errorLog) {
            logError(m_errorLog->postalCodePlace, e.text());
            return;
        }
        // Skipped: the rule goes on with no places.
    }
    QListWidget *list = m_boxes.helylista;
    m_filling = true;
    if (list->count() > 0)
        list->clear();
    list->addItems(places);
    m_filling = false;
    if (places.size() == 1) {
        ui::putText(m_boxes.hely, places.first());
    } else if (places.size() > 1) {
        list->show();
        list->raise();
        list->setFocus(Qt::OtherFocusReason);
        list->setCurrentRow(0); // the pick puts the first place into the place box
    }
    m_modositott = 0;
}

void AddressEntry::pick()
{
    const QListWidgetItem *item = m_boxes.helylista->currentItem();
    if (item && !item->text().isEmpty())
        ui::putText(m_boxes.hely, item->text());
    m_modositott = 0;
}

void AddressEntry::placeLeft()
{
    if (!m_boxes.irsz->text().isEmpty())
        return;
    try {
        const QString code = irszamkeres(m_program, m_boxes.orszag->currentText(), m_boxes.hely->text());
        if (!code.isEmpty())
            ui::putText(m_boxes.irsz, code);
    } catch (const std::exception &e) {
        if (m_errorLog)
            logError(m_errorLog->placePlace, QString::fromStdString(e.what()));
    }
}

} // namespace core

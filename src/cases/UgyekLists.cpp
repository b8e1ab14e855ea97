#include "Ugyek.h"

#include "BoxText.h"
#include "Captions.h"
#include "ClientNames.h"
#include "ComboAutoComplete.h"
#include "ErrorLog.h"
#include "FocusVeto.h"
#include "Frame.h"
#include "LockableComboBox.h"
#include "Program.h"
#include "Ugyfelek.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace cases {

namespace {

QStringList column(db::Database &d, const QString &sql, const QString &field)
{
    const db::Database::Rows r = d.select(db::Query(sql));
    const int at = static_cast<int>(r.fields.indexOf(field));
    QStringList out;
    for (const QVariantList &row : r.rows)
        out << row.value(at).toString();
    return out;
}

} // namespace

void Ugyek::connectLists()
{
    auto *clientTypeAhead = new ui::ComboTypeAhead(m_ugyfelnev, this);
    clientTypeAhead->find = [this](const QString &prefix) { return m_clients->findPrefix(prefix); };
    clientTypeAhead->typed = [this](int found) { m_talalatindex = found; };
    new ui::ComboTypeAhead(m_ugytipus, this);
    new ui::ComboTypeAhead(m_ugyved, this);
    // A click in the list, or a move through it by the keyboard, chooses the entry.
    connect(m_ugyfelnev, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_writingClient && index >= 0)
            m_talalatindex = index;
    });
    m_veto->guard(m_ugyfelnev, [this] { return clientBoxLeft(); });

    connect(m_g10, &QPushButton::clicked, this, &Ugyek::offerNewClient);
    connect(m_g11, &QPushButton::clicked, this, [this] { openListEditor(m_ugytipus, QStringLiteral("21")); });
    connect(m_g12, &QPushButton::clicked, this, [this] { openListEditor(m_ugyved, QStringLiteral("31")); });
    connect(m_g13, &QPushButton::clicked, this, [this] { openListEditor(m_ellorszag, QStringLiteral("11")); });
    connect(m_g14, &QPushButton::clicked, this, [this] { openListEditor(m_ellugyvorsz, QStringLiteral("12")); });
}

// Emptied and filled again; the box shows the text it showed, and no entry is chosen.
void Ugyek::refillKeepingText(core::LockableComboBox *box, const QStringList &items)
{
    const QString text = box->currentText();
    const QSignalBlocker quiet(box);
    if (box->count() > 0)
        box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    ui::putText(box->lineEdit(), text);
}

void Ugyek::listatolt()
{
    const QString client = m_ugyfelnev->currentText();
    const QList<core::LockableComboBox *> others{m_ugyved, m_ugytipus, m_ellorszag, m_ellugyvorsz};
    for (core::LockableComboBox *box : others)
        refillKeepingText(box, {});
    try {
        db::Database *d = &m_program.openDatabase();
        try {
            m_writingClient = true;
            m_clients->fill(*d);
        } catch (...) {
            putClientName(client);
            throw;
        }
        putClientName(client);
        refillKeepingText(m_ugyved, column(*d, QStringLiteral("select * from Ugyvedek order by ugyvednev"),
                                           QStringLiteral("ugyvednev")));
        refillKeepingText(m_ugytipus,
                          column(*d, QStringLiteral("select * from Tipusok order by tipus"), QStringLiteral("tipus")));
        const QStringList countries =
            column(*d, QStringLiteral("select * from Orszagok order by orszagnev"), QStringLiteral("orszagnev"));
        refillKeepingText(m_ellorszag, countries);
        refillKeepingText(m_ellugyvorsz, countries);
    } catch (const db::DbError &e) {
        core::hibanaplo(m_program, QStringLiteral("UGYEK"), QStringLiteral("listatolt"), e.text());
    }
}

// The program writes the client box: the choice returns to none.
void Ugyek::putClientName(const QString &text)
{
    m_writingClient = true;
    m_ugyfelnev->setCurrentIndex(-1);
    ui::putText(m_ugyfelnev->lineEdit(), text);
    m_writingClient = false;
    m_talalatindex.reset();
}

void Ugyek::ugyszamvizsg()
{
    if (m_ugyszam->text().isEmpty())
        m_ugyszam->setFocus(Qt::OtherFocusReason);
}

// Leaving the client box takes the chosen client, or offers to make the typed one.
// False keeps the focus in the box: the client window is on its way.
bool Ugyek::clientBoxLeft()
{
    m_mugyfelnev.clear();
    const QString text = m_ugyfelnev->currentText();
    if (text.isEmpty() || !m_talalatindex)
        return true;
    if (*m_talalatindex >= 0) {
        m_ugyfelkod->setText(QString::number(m_clients->key(*m_talalatindex)));
        return true;
    }
    if (m_program.boxes().show(ui::BoxStyle::Confirmation, core::uzenet(m_program, QStringLiteral("nincsujat"))) !=
        ui::Answer::Yes)
        return true;
    m_mugyfelnev = text;
    putClientName(QString());
    // After the focus has settled, or the case window comes back over the client window.
    QTimer::singleShot(0, this, &Ugyek::offerNewClient);
    return false;
}

// "+" beside the client box: a new client, unless an entry of the list is chosen.
void Ugyek::offerNewClient()
{
    ugyszamvizsg();
    if (m_ugyfelnev->currentIndex() >= 0)
        return;
    openNewClient();
}

void Ugyek::openNewClient()
{
    auto *client = m_frame.window<Ugyfelek>(QStringLiteral("Ugyfelek"));
    if (!client)
        return;
    connect(client, &Ugyfelek::clientSaved, this, &Ugyek::takeClient, Qt::UniqueConnection);
    m_frame.showWindow(client);
    client->setHivo(QStringLiteral("3"));
    client->ujugyfel();
    if (auto *nev1 = qobject_cast<QLineEdit *>(ui::control(client, QStringLiteral("nev1"))))
        ui::putText(nev1, m_mugyfelnev);
}

void Ugyek::takeClient(const QString &ukod, const QString &nev1)
{
    m_ugyfelkod->setText(ukod);
    putClientName(nev1);
}

// The lookup-list editor adds a value only to an empty box; a single space is not empty.
void Ugyek::openListEditor(core::LockableComboBox *box, const QString &mode)
{
    if (box->currentText().isEmpty())
        m_frame.open(QStringLiteral("Egyebadat"), mode);
}

} // namespace cases

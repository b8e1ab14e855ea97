/*
 * Builds the widgets of the parameters window at fixed places given in twips, and sets their
 * colours, focus rules and tab order. The Param constructor runs design() first, because it then
 * hooks its event filter and click handler to the language box and the close button made here. No
 * settings are read at this point: activate() fills the boxes later, and the save code reads them
 * back.
 */
#include "Param.h"

#include "Controls.h"

#include "Program.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace core {

namespace {

// The bytes run blue, green, red, the reverse of the usual RGB notation: 0xFFFF00 is full blue and
// green without red, so cyan and not yellow. ui::bgr() takes values in this order.
const quint32 kTeal = 0x808000;
const quint32 kCyan = 0xFFFF00;
const quint32 kWhite = 0xFFFFFF;
const quint32 kLightGrey = 0xE0E0E0;

// Works on a copy of the widget's palette and sets it back, so roles coloured by an earlier call
// keep their colours.
void colour(QWidget *w, QPalette::ColorRole role, quint32 value)
{
    QPalette p = w->palette();
    p.setColor(role, ui::bgr(value));
    w->setPalette(p);
}

QLineEdit *designLabel(QWidget *parent, const QString &name, const QString &text)
{
    return ui::labelBox(parent, name, text, ui::bgr(kTeal), ui::bgr(kCyan));
}

// The length limit applies to setText() as well as to typing, so a longer stored value would be
// shown cut off. The text is set to black (0) so that it stays readable on white under a dark
// desktop theme.
QLineEdit *dataBox(QWidget *parent, const QString &name, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    colour(e, QPalette::Base, kWhite);
    colour(e, QPalette::Text, 0);
    return e;
}

} // namespace

void Param::design()
{
    ui::setDesignTitle(this, QString());
    // A small title bar and no close box: the window is left through "Bezár".
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // At 96 dpi a pixel is 15 twips, which makes the window 368 by 288 pixels. The size is fixed,
    // as the widgets have absolute places and no layout would move them.
    setFixedSize(ui::twipsToPixelsX(5520, this), ui::twipsToPixelsY(4320, this));
    setAutoFillBackground(true);
    colour(this, QPalette::Window, kTeal);

    QLineEdit *title = designLabel(this, QStringLiteral("sz1"), QStringLiteral("Paraméterek"));
    QFont big = title->font();
    big.setPointSizeF(15.75);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    ui::placeTwips(title, 120, 120, 5280, 480);

    const QString parameterek = QStringLiteral("parameterek");
    m_nyelve = new QComboBox(this);
    m_nyelve->setObjectName(QStringLiteral("nyelve"));
    // This must come before lineEdit() is used below, which gives null for a box that is not
    // editable. It also lets the text differ from the chosen entry, which is why leaveLanguage()
    // looks the text up again.
    m_nyelve->setEditable(true);
    // A plain list with typing: no completion and no new items from what is typed.
    m_nyelve->setCompleter(nullptr);
    m_nyelve->setInsertPolicy(QComboBox::NoInsert);
    m_nyelve->lineEdit()->setMaxLength(m_program.textSize(QStringLiteral("nyelvek"), QStringLiteral("nyelvnev"), 50));
    colour(m_nyelve, QPalette::Base, kWhite);
    // The fallbacks 10 and 20 repeat the sizes in makeTables() and should change with them.
    m_modemport = dataBox(this, QStringLiteral("modemport"), m_program.textSize(parameterek, QStringLiteral("modemport"), 10));
    m_elotag = dataBox(this, QStringLiteral("elotag"), m_program.textSize(parameterek, QStringLiteral("elotag"), 20));

    ui::placeTwips(designLabel(this, QStringLiteral("sz4"), QStringLiteral("Alapnyelv")), 240, 840, 1800, 360);
    ui::placeTwips(m_nyelve, 2160, 840, 3000, 360);
    // Param::saveRow() refers to sz5, sz6 and g5 by object name when it reports a failed save, so
    // a renamed widget must be renamed there too.
    ui::placeTwips(designLabel(this, QStringLiteral("sz5"), QStringLiteral("Com port")), 240, 1320, 1800, 360);
    ui::placeTwips(m_modemport, 2160, 1320, 1200, 360);
    ui::placeTwips(designLabel(this, QStringLiteral("sz6"), QStringLiteral("Előtag")), 240, 1800, 1800, 360);
    ui::placeTwips(m_elotag, 2160, 1800, 3000, 360);
    ui::placeTwips(designLabel(this, QStringLiteral("sz7"), QStringLiteral("Hívásmód")), 240, 2400, 1800, 360);

    m_tonepulse = new QGroupBox(this);
    m_tonepulse->setObjectName(QStringLiteral("tonepulse"));
    ui::placeTwips(m_tonepulse, 2160, 2220, 3000, 660);
    // The shared parent makes the two buttons exclude each other. Places inside the group count
    // from its corner: 180 here plus the group's 2220 gives 2400, level with the label sz7.
    m_tone = new QRadioButton(QStringLiteral("TONE"), m_tonepulse);
    m_tone->setObjectName(QStringLiteral("g1"));
    // TONE stays selected when there is no settings row or its tonepulse cannot be read.
    m_tone->setChecked(true);
    ui::placeTwips(m_tone, 120, 180, 1320, 360);
    m_pulse = new QRadioButton(QStringLiteral("PULSE"), m_tonepulse);
    m_pulse->setObjectName(QStringLiteral("g2"));
    ui::placeTwips(m_pulse, 1560, 180, 1320, 360);
    // Tab reaches the pair at its selected button; the arrow keys move between the two.
    for (QRadioButton *b : {m_tone, m_pulse}) {
        connect(b, &QRadioButton::toggled, b, [b](bool on) { b->setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus); });
        // The signal is connected only after TONE was checked, so the starting policies have to be
        // set by hand.
        b->setFocusPolicy(b->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    }

    m_login = new QCheckBox(QStringLiteral("Bejelentkezés  minden indításkor"), this);
    m_login->setObjectName(QStringLiteral("g3"));
    ui::placeTwips(m_login, 240, 3060, 5040, 360);
    for (QWidget *w : {static_cast<QWidget *>(m_tone), static_cast<QWidget *>(m_pulse), static_cast<QWidget *>(m_login)})
        colour(w, QPalette::WindowText, kCyan);

    m_close = new QPushButton(QStringLiteral("Bezár"), this);
    m_close->setObjectName(QStringLiteral("g5"));
    // Enter in a box does not close the window past the language box's own saving.
    m_close->setAutoDefault(false);
    ui::placeTwips(m_close, 3840, 3660, 1320, 420);

    // Read into the window but never shown.
    m_alapnyelv = new QLineEdit(this);
    // Carries the language code between the list and the row: leaveLanguage() puts the new code
    // here, saves from it, and restores the old one if the save fails.
    m_alapnyelv->setObjectName(QStringLiteral("alapnyelv"));
    m_alapnyelv->setVisible(false);
    QLineEdit *sz2 = designLabel(this, QStringLiteral("sz2"), QStringLiteral("Utolsó mentés"));
    QLineEdit *sz3 = designLabel(this, QStringLiteral("sz3"), QStringLiteral("Verzió"));
    m_utolsoment = new QLineEdit(this);
    m_utolsoment->setObjectName(QStringLiteral("utolsoment"));
    m_verzio = new QLineEdit(this);
    m_verzio->setObjectName(QStringLiteral("verzio"));
    for (QLineEdit *box : {m_utolsoment, m_verzio}) {
        box->setReadOnly(true);
        box->setFrame(false);
        colour(box, QPalette::Base, kLightGrey);
    }
    // Hidden explicitly, since child widgets otherwise appear together with their window.
    // showRow() still fills the two boxes.
    for (QWidget *w : {static_cast<QWidget *>(sz2), static_cast<QWidget *>(sz3), static_cast<QWidget *>(m_utolsoment),
                       static_cast<QWidget *>(m_verzio)})
        w->setVisible(false);

    // Each call places one widget after the one before it, so the pairs must run from front to
    // back. The close button comes before the login box.
    const QList<QWidget *> order{m_nyelve, m_modemport, m_elotag, m_tone, m_pulse, m_close, m_login};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

} // namespace core

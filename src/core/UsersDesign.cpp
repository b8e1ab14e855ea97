/*
 * Builds the widgets of the user window in code: a title, the user list, the data boxes with their
 * captions, a two-column grid of check boxes for the rights and a row of buttons. Positions are
 * given in twips and handed to the ui helpers, and the widgets the class works with later are
 * stored in its members. design() therefore has to run before anything that touches those members,
 * which are null until then.
 */
#include "LockableComboBox.h"
#include "Program.h"
#include "Users.h"

#include "Controls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace core {

namespace {

// The colours are written blue first, as ui::bgr takes them: 0xFFFF00 is blue FF, green FF and red
// 00, which makes cyan.
const quint32 kTeal = 0x808000;
const quint32 kCyan = 0xFFFF00;
const quint32 kYellow = 0x00FFFF;

QLineEdit *designLabel(QWidget *parent, const QString &name, const QString &text, quint32 colour)
{
    return ui::labelBox(parent, name, text, ui::bgr(kTeal), ui::bgr(colour));
}

} // namespace

void Users::design()
{
    ui::setDesignTitle(this, QString());
    // A small title bar and no close box: the window is left through "Bezár".
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // A twip is 1/1440 inch, so at 96 dots per inch the window comes to 560 by 432 pixels.
    setFixedSize(ui::twipsToPixelsX(8400, this), ui::twipsToPixelsY(6480, this));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::bgr(kTeal));
    setPalette(pal);

    QLineEdit *title = designLabel(this, QStringLiteral("sz1"), QStringLiteral("Felhasználók"), kCyan);
    QFont big = title->font();
    big.setPointSizeF(15.75);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    ui::placeTwips(title, 120, 120, 8160, 480);

    m_adatlst = new QListWidget(this);
    m_adatlst->setObjectName(QStringLiteral("adatlst"));
    ui::placeTwips(m_adatlst, 120, 720, 2880, 4920);

    const QString felhasznalo = QStringLiteral("felhasznalo");
    // Lays out one row: the caption runs from 3120 to 5220 and the box from 5280 to 8280. The
    // calls step top by 390, which leaves 60 twips between rows 330 high.
    auto field = [&](const QString &label, const QString &text, int top, QWidget *box) {
        ui::placeTwips(designLabel(this, label, text, kCyan), 3120, top, 2100, 330);
        ui::placeTwips(box, 5280, top, 3000, 330);
    };
    m_felhnev = new QLineEdit(this);
    m_felhnev->setObjectName(QStringLiteral("felhnev"));
    m_felhnev->setMaxLength(m_program.textSize(felhasznalo, QStringLiteral("felhnev"), 50));
    field(QStringLiteral("sz2"), QStringLiteral("Név"), 720, m_felhnev);

    m_loginnev = new QLineEdit(this);
    m_loginnev->setObjectName(QStringLiteral("loginnev"));
    m_loginnev->setMaxLength(m_program.textSize(felhasznalo, QStringLiteral("loginnev"), 50));
    field(QStringLiteral("sz3"), QStringLiteral("Login név"), 1110, m_loginnev);

    m_jelszo = new QLineEdit(this);
    m_jelszo->setObjectName(QStringLiteral("jelszo"));
    m_jelszo->setEchoMode(QLineEdit::Password);
    // Character 42 is the asterisk, shown instead of the style's own password character.
    m_jelszo->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    m_jelszo->setMaxLength(m_program.textSize(felhasznalo, QStringLiteral("jelszo"), 255));
    field(QStringLiteral("sz4"), QStringLiteral("Jelszó"), 1500, m_jelszo);

    m_nyelve = new LockableComboBox(this);
    m_nyelve->setObjectName(QStringLiteral("nyelve"));
    // lineEdit() is used at once, so the combo box must have its editor as soon as it is
    // constructed.
    m_nyelve->lineEdit()->setMaxLength(m_program.textSize(QStringLiteral("nyelvek"), QStringLiteral("nyelvnev"), 50));
    field(QStringLiteral("sz5"), QStringLiteral("Nyelv"), 1890, m_nyelve);

    m_felhnyelv = new QLineEdit(this);
    m_felhnyelv->setObjectName(QStringLiteral("felhnyelv"));
    m_felhnyelv->setVisible(false);

    m_alapugyved = new LockableComboBox(this);
    m_alapugyved->setObjectName(QStringLiteral("alapugyved"));
    m_alapugyved->lineEdit()->setMaxLength(m_program.textSize(felhasznalo, QStringLiteral("alapugyv"), 50));
    field(QStringLiteral("sz19"), QStringLiteral("Alapértelmezett ügyvéd"), 2280, m_alapugyved);

    ui::placeTwips(designLabel(this, QStringLiteral("sz16"), QStringLiteral("Jogosultságok:"), kCyan), 3120, 2760, 3000, 330);

    struct Right {
        const char *label, *text;
    };
    const Right rights[12] = {
        {"sz6", "Névmutató"},         {"sz7", "Ügyiratok"},  {"sz8", "Országok"},       {"sz9", "Ügytípusok"},
        {"sz10", "Ügyvédek"},         {"sz11", "Felhasználók"}, {"sz12", "Paraméterek"}, {"sz13", "Új adat felvitele"},
        {"sz14", "Adattörlés"},       {"sz15", "Adatmódosítás"}, {"sz17", "Partnerek"},   {"sz18", "Mentés"},
    };
    // The first six go to the left column, the rest to the right: i = 7 gives left 5760, top 3120
    // + 1 * 330 = 3450 and the name jog8. A box's place in m_jog is its index in the table, so
    // reordering the table changes which right an index or object name stands for.
    for (int i = 0; i < 12; ++i) {
        const int left = i < 6 ? 3120 : 5760;
        const int top = 3120 + (i % 6) * 330;
        auto *box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("jog%1").arg(i + 1));
        box->setEnabled(false);
        ui::placeTwips(box, left, top, 270, 330);
        ui::placeTwips(designLabel(this, QString::fromLatin1(rights[i].label), QString::fromUtf8(rights[i].text), kYellow), left + 300, top,
              2160, 330);
        m_jog << box;
    }

    struct Button {
        const char *name, *text;
        quint32 colour;
        // Address of the member that receives the button, so that one loop can fill all five.
        QPushButton **into;
    };
    const Button buttons[5] = {
        {"g1", "Új", 0xC0FFFF, &m_new},       {"g2", "Módosít", 0, &m_modify}, {"g3", "Ment", 0, &m_save},
        {"g4", "Töröl", 0xFFC0C0, &m_delete}, {"g5", "Bezár", 0, &m_close},
    };
    for (int i = 0; i < 5; ++i) {
        QPushButton *b = ui::designButton(this, QString::fromLatin1(buttons[i].name), QString::fromUtf8(buttons[i].text),
                                          buttons[i].colour);
        ui::placeTwips(b, 120 + i * 1650, 5880, 1560, 420);
        *buttons[i].into = b;
    }
    m_save->setEnabled(false);

    // The check boxes come last in the tab order, after the buttons, although they stand above
    // them.
    QList<QWidget *> order{m_adatlst, m_felhnev, m_loginnev, m_jelszo, m_nyelve, m_alapugyved,
                           m_new,     m_modify,  m_save,     m_delete, m_close};
    for (QCheckBox *b : m_jog)
        order << b;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

} // namespace core

/*
 * Builds the client window by hand and ties its text boxes to their database columns. design()
 * creates the widgets, stores them in the class members and puts them at fixed twip positions
 * converted to pixels, with no layout manager. The two columns of fields come from tables whose
 * rows point at the member to fill. limitBoxes() reads those same members, so design() has to run
 * before it. A new field needs a table row, a place in the tab order and in m_dataBoxes, and a
 * column entry in limitBoxes().
 */
#include "Ugyfelek.h"

#include "Controls.h"

#include "BoxText.h"
#include "LockableComboBox.h"
#include "Program.h"
#include "RecordWindow.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace cases {

namespace {

// The menu's "Ügyfelek" button uses the same value, so the button and the window it leads to share
// one colour.
constexpr quint32 kBackground = 0x0080FF;

// Positions and sizes of the design, in twips.
constexpr int kWidth = 10980;
constexpr int kHeight = 5340;
// Height of a label or box: with rows 420 twips apart it leaves 105 free between one row and the
// next.
constexpr int kRow = 315;
constexpr int kLeftLabel = 240, kLeftLabelWidth = 1260, kLeftBox = 1560, kLeftBoxWidth = 3360;
// The right boxes end at 7320 + 3000 = 10320, which leaves 60 twips before the small buttons at
// 10380.
constexpr int kRightLabel = 5160, kRightLabelWidth = 2100, kRightBox = 7320, kRightBoxWidth = 3000;
constexpr int kSmallButton = 10380, kSmallButtonWidth = 360;
// Rows count from zero: row 0 starts at 960; row 7, the last on the right, starts at 3900 and ends
// at 4215, clear of the push buttons at 4500.
constexpr int rowTop(int n) { return 960 + n * 420; }

// A label box: a text box that only shows its caption.
QLineEdit *designLabel(QWidget *parent, const QString &name, const QString &text)
{
    return ui::labelBox(parent, name, text, ui::bgr(kBackground), Qt::black);
}

} // namespace

void Ugyfelek::design()
{
    setWindowTitle(QStringLiteral("Ügyfelek"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::bgr(kBackground));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    auto place = [this](QWidget *w, int left, int top, int width, int height) {
        w->setGeometry(ui::twipsToPixelsX(left, this), ui::twipsToPixelsY(top, this), ui::twipsToPixelsX(width, this),
                       ui::twipsToPixelsY(height, this));
    };
    auto box = [this](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        // An auto-default button in a dialog can take the Enter key typed in a text box; these
        // must be pressed themselves.
        b->setAutoDefault(false);
        return b;
    };

    QLineEdit *title = designLabel(this, QStringLiteral("sz1"), QStringLiteral("Ügyfelek"));
    QFont titleFont(QStringLiteral("Times New Roman"));
    titleFont.setPointSizeF(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    place(title, 0, 150, kWidth, 600);

    // The key and the mode live in hidden boxes. They are state, not input, so they stay out of
    // the tab order and of m_dataBoxes.
    m_ukod = box(QStringLiteral("ukod"));
    m_ukod->hide();
    m_hivo = box(QStringLiteral("hivo"));
    m_hivo->hide();

    // One line of a column: target is the address of the member that receives the new box, name
    // its object name, label and labelText the name and caption of the label beside it. The
    // captions hold accented letters and so are read as UTF-8.
    struct Row {
        QLineEdit **target;
        const char *name, *label, *labelText;
    };
    // Left column: names and the address; the country box stands in the third row.
    const Row left[] = {{&m_nev1, "nev1", "sz2", "Név1"}, {&m_nev2, "nev2", "sz3", "Név2"}, {nullptr, "orszag", "sz4", "Ország"},
                        {&m_irsz, "irsz", "sz5", "IRSZ"}, {&m_hely, "hely", "sz6", "Helység"}, {&m_utca, "utca", "sz7", "Utca"}};
    const Row right[] = {{&m_tel1, "tel1", "sz8", "Telefon1:"},        {&m_tel2, "tel2", "sz9", "Telefon2:"},
                         {&m_fax, "fax", "sz10", "Fax:"},              {&m_email, "email", "sz11", "E-mail:"},
                         {&m_anyja, "anyja", "sz12", "Anyja neve:"},    {&m_szemszam, "szemszam", "sz13", "Személyi száma:"},
                         {&m_adoszam, "adoszam", "sz14", "adószám:"}, {&m_cegszam, "cegszam", "sz15", "Cégjegyzékszám:"}};
    for (int i = 0; i < int(std::size(left)); ++i) {
        place(designLabel(this, QString::fromLatin1(left[i].label), QString::fromUtf8(left[i].labelText)), kLeftLabel, rowTop(i),
              kLeftLabelWidth, kRow);
        // A null target marks the country row, which gets a combo box instead of a text box.
        // Without this branch the assignment below would write through a null pointer.
        if (!left[i].target) {
            m_orszag = new core::LockableComboBox(this);
            m_orszag->setObjectName(QStringLiteral("orszag"));
            m_orszag->setMaxVisibleItems(12);
            place(m_orszag, kLeftBox, rowTop(i), kLeftBoxWidth, kRow);
            continue;
        }
        *left[i].target = box(QString::fromLatin1(left[i].name));
        // The postal code is short.
        place(*left[i].target, kLeftBox, rowTop(i), left[i].target == &m_irsz ? 1200 : kLeftBoxWidth, kRow);
    }
    for (int i = 0; i < int(std::size(right)); ++i) {
        place(designLabel(this, QString::fromLatin1(right[i].label), QString::fromUtf8(right[i].labelText)), kRightLabel, rowTop(i),
              kRightLabelWidth, kRow);
        *right[i].target = box(QString::fromLatin1(right[i].name));
        place(*right[i].target, kRightBox, rowTop(i), kRightBoxWidth, kRow);
    }

    m_cegprivat = new QGroupBox(this);
    m_cegprivat->setObjectName(QStringLiteral("cegprivat"));
    place(m_cegprivat, kLeftBox, rowTop(6) + 60, kLeftBoxWidth, 480);
    // Both radio buttons have the group box as parent, which makes them exclude each other. Their
    // positions therefore count from the corner of the group, not of the window.
    m_g1 = new QRadioButton(QStringLiteral("Cég"), m_cegprivat);
    m_g1->setObjectName(QStringLiteral("g1"));
    m_g2 = new QRadioButton(QStringLiteral("Magánszemély"), m_cegprivat);
    m_g2->setObjectName(QStringLiteral("g2"));
    m_g1->setGeometry(ui::twipsToPixelsX(150, this), ui::twipsToPixelsY(90, this), ui::twipsToPixelsX(1300, this),
                      ui::twipsToPixelsY(300, this));
    m_g2->setGeometry(ui::twipsToPixelsX(1500, this), ui::twipsToPixelsY(90, this), ui::twipsToPixelsX(1800, this),
                      ui::twipsToPixelsY(300, this));

    m_helylista1 = new QListWidget(this);
    m_helylista1->setObjectName(QStringLiteral("helylista1"));
    // Under the place box, so that the place it fills stays in sight.
    place(m_helylista1, kLeftBox, rowTop(4) + kRow + 15, kLeftBoxWidth, 1140);
    // The list reaches from 2970 to 4110 twips and so lies over the street box and the group box;
    // it starts hidden to leave them in reach.
    m_helylista1->hide();

    m_Tg1 = button(QStringLiteral("Tg1"), QStringLiteral("T"));
    place(m_Tg1, kSmallButton, rowTop(0), kSmallButtonWidth, kRow);
    m_Tg2 = button(QStringLiteral("Tg2"), QStringLiteral("T"));
    place(m_Tg2, kSmallButton, rowTop(1), kSmallButtonWidth, kRow);
    m_em1 = button(QStringLiteral("em1"), QStringLiteral("e"));
    place(m_em1, kSmallButton, rowTop(3), kSmallButtonWidth, kRow);

    QPushButton **buttons[] = {&m_g3, &m_g4, &m_g5, &m_g6, &m_g7};
    const char *captions[] = {"Új", "Módosít", "Ment", "Töröl", "Bezár"};
    constexpr int kButtonWidth = 1680, kGap = 240;
    // Centres the row of five: 10980 - 8400 - 960 leaves 1620, so the first button starts at 810
    // and the last ends at 10170, again 810 from the edge.
    const int first = (kWidth - 5 * kButtonWidth - 4 * kGap) / 2;
    // Object names start at g3 because g1 and g2 are the radio buttons.
    for (int i = 0; i < 5; ++i) {
        *buttons[i] = button(QStringLiteral("g%1").arg(i + 3), QString::fromUtf8(captions[i]));
        place(*buttons[i], first + i * (kButtonWidth + kGap), 4500, kButtonWidth, 450);
    }
    m_g5->setEnabled(false);

    // Order of the Tab key, set pair by pair below. The place list comes right after the postal
    // code; while it is hidden, Tab passes over it.
    const QList<QWidget *> tabOrder{m_nev1, m_nev2, m_orszag, m_irsz, m_helylista1, m_hely, m_utca, m_tel1, m_tel2,
                                    m_fax, m_email, m_g1, m_g2, m_anyja, m_szemszam, m_adoszam, m_cegszam, m_g3,
                                    m_g4, m_g5, m_g6, m_g7, m_Tg1, m_Tg2, m_em1};
    for (int i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // The fourteen widgets that hold a client's column values, the same set that limitBoxes()
    // covers. The company/private choice is not among them and has to be handled separately.
    m_dataBoxes = {m_nev1, m_nev2, m_orszag, m_hely, m_utca, m_irsz, m_tel1,
                   m_tel2, m_fax, m_email, m_anyja, m_szemszam, m_adoszam, m_cegszam};
    setFixedSize(ui::twipsToPixelsX(kWidth, this), ui::twipsToPixelsY(kHeight, this));
}

// Each box takes as many characters as its column holds.
void Ugyfelek::limitBoxes()
{
    // The country is limited through the combo's inner line edit, which a Qt combo box has only
    // while it is editable.
    core::limitToColumns(m_program, QStringLiteral("ugyfelek"),
                         {{QStringLiteral("unev1"), m_nev1},        {QStringLiteral("unev2"), m_nev2},
                          {QStringLiteral("uorszag"), m_orszag->lineEdit()}, {QStringLiteral("uhely"), m_hely},
                          {QStringLiteral("uutca"), m_utca},        {QStringLiteral("uirsz"), m_irsz},
                          {QStringLiteral("utel1"), m_tel1},        {QStringLiteral("utel2"), m_tel2},
                          {QStringLiteral("ufax"), m_fax},          {QStringLiteral("uemail"), m_email},
                          {QStringLiteral("uanyja"), m_anyja},      {QStringLiteral("uszemszam"), m_szemszam},
                          {QStringLiteral("uadoszam"), m_adoszam},  {QStringLiteral("ucegszam"), m_cegszam}});
}

} // namespace cases

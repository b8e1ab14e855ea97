/*
 * Lays out the partners window: the grid on top, two columns of labelled boxes below it, small
 * dial and e-mail buttons at the right edge and five command buttons at the bottom. While it
 * creates the text boxes it pairs each with its table column in m_columns, the list that showing,
 * saving, emptying and locking all walk. The constructor therefore runs design() before
 * limitBoxes(), which reads that list to set the length limits.
 */
#include "Partnerek.h"

#include "Controls.h"
#include "GridLayout.h"
#include "LockableComboBox.h"
#include "RecordWindow.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

namespace registers {

namespace {

// Colours are written blue, green, red: 0xFF8080 is a light blue, and 0x80FFFF below is a light
// yellow.
constexpr quint32 kBackground = 0xFF8080;
constexpr quint32 kLabelText = 0x80FFFF;

// Positions and sizes of the design, in twips.
constexpr int kWidth = 10980;
constexpr int kHeight = 7860;
constexpr int kRow = 315;
// The left boxes end at 1560 + 3360 = 4920, 240 before the right labels.
constexpr int kLeftLabel = 240, kLeftLabelWidth = 1260, kLeftBox = 1560, kLeftBoxWidth = 3360;
constexpr int kRightLabel = 5160, kRightLabelWidth = 1500, kRightBox = 6720, kRightBoxWidth = 3600;
// The right boxes end at 10320, so these buttons follow after 60 twips and end at 10740, level
// with the grid's right edge.
constexpr int kSmallButton = 10380, kSmallButtonWidth = 360;
// Rows are 420 apart and 315 high, which leaves 105 between them. Row 0 starts at 4260, 240 below
// the grid's end at 4020.
constexpr int rowTop(int n) { return 4260 + n * 420; }

QLineEdit *designLabel(QWidget *parent, const QString &name, const QString &text)
{
    return ui::labelBox(parent, name, text, ui::bgr(kBackground), ui::bgr(kLabelText));
}

} // namespace

void Partnerek::design()
{
    setWindowTitle(QStringLiteral("Partnerek"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::bgr(kBackground));
    pal.setColor(QPalette::WindowText, ui::bgr(kLabelText));
    setPalette(pal);

    auto box = [this](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };

    QLineEdit *title = designLabel(this, QStringLiteral("sz1"), QStringLiteral("Partnerek"));
    QFont titleFont(QStringLiteral("Times New Roman"));
    titleFont.setPointSizeF(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    ui::placeTwips(title, 0, 120, kWidth, 540);

    // Changes go through the boxes and buttons, where the rights are tested.
    m_grid = ui::listGrid(this, QStringLiteral("DataGrid2"));
    // One stop in the tab order: Tab leaves the grid for the boxes.
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->setDefaultSectionSize(ui::twipsToPixelsY(270, this));
    m_grid->verticalHeader()->setMinimumWidth(ui::twipsToPixelsX(240, this));
    ui::placeTwips(m_grid, 240, 780, kWidth - 480, 3240);

    // Two hidden boxes carry state: the key of the partner on show and the kind of the last edit.
    // Other methods test their text, so they must exist though nobody sees them.
    m_ukod = box(QStringLiteral("ukod"));
    m_ukod->hide();
    m_hivo = box(QStringLiteral("hivo"));
    m_hivo->hide();

    // A null target marks the country row, which gets a combo box in place of a text box.
    struct Row {
        QLineEdit **target;
        const char *name, *column, *label, *labelText;
    };
    // Left column: names and the address; the country box stands in the third row.
    const Row left[] = {{&m_nev1, "nev1", "pnev1", "sz2", "Név1"},   {&m_nev2, "nev2", "pnev2", "sz3", "Név2"},
                        {nullptr, "orszag", "porszag", "sz4", "Ország"}, {&m_irsz, "irsz", "pirsz", "sz5", "IRSZ"},
                        {&m_hely, "hely", "phely", "sz6", "Helység"},    {&m_utca, "utca", "putca", "sz7", "Utca"}};
    const Row right[] = {{&m_tel1, "tel1", "ptel1", "sz8", "Telefon1:"}, {&m_tel2, "tel2", "ptel2", "sz9", "Telefon2:"},
                         {&m_fax, "fax", "pfax", "sz10", "Fax:"},        {&m_email, "email", "pemail", "sz11", "E-mail:"}};
    for (int i = 0; i < int(std::size(left)); ++i) {
        ui::placeTwips(designLabel(this, QString::fromLatin1(left[i].label), QString::fromUtf8(left[i].labelText)), kLeftLabel,
              rowTop(i), kLeftLabelWidth, kRow);
        if (!left[i].target) {
            m_orszag = new core::LockableComboBox(this);
            m_orszag->setObjectName(QStringLiteral("orszag"));
            m_orszag->setMaxVisibleItems(12);
            ui::placeTwips(m_orszag, kLeftBox, rowTop(i), kLeftBoxWidth, kRow);
            continue;
        }
        *left[i].target = box(QString::fromLatin1(left[i].name));
        // A row added to these tables is shown, saved, emptied and locked with no further code,
        // provided the partner table has that column. The box must be created first, because the
        // pair copies the pointer.
        m_columns << qMakePair(QString::fromLatin1(left[i].column), *left[i].target);
        // The postal code is short.
        ui::placeTwips(*left[i].target, kLeftBox, rowTop(i), left[i].target == &m_irsz ? 1200 : kLeftBoxWidth, kRow);
    }
    for (int i = 0; i < int(std::size(right)); ++i) {
        ui::placeTwips(designLabel(this, QString::fromLatin1(right[i].label), QString::fromUtf8(right[i].labelText)), kRightLabel,
              rowTop(i), kRightLabelWidth, kRow);
        *right[i].target = box(QString::fromLatin1(right[i].name));
        m_columns << qMakePair(QString::fromLatin1(right[i].column), *right[i].target);
        ui::placeTwips(*right[i].target, kRightBox, rowTop(i), kRightBoxWidth, kRow);
    }

    // Starts at 5940 + 315 + 15 = 6270, just below the place box. Created after the street box, it
    // stacks above it and covers it while visible.
    m_helylista1 = new QListWidget(this);
    m_helylista1->setObjectName(QStringLiteral("helylista1"));
    // Under the place box, so that the place it fills stays in sight.
    ui::placeTwips(m_helylista1, kLeftBox, rowTop(4) + kRow + 15, kLeftBoxWidth, 1140);
    m_helylista1->hide();

    m_Tg1 = ui::designButton(this, QStringLiteral("Tg1"), QStringLiteral("T"));
    ui::placeTwips(m_Tg1, kSmallButton, rowTop(0), kSmallButtonWidth, kRow);
    m_Tg2 = ui::designButton(this, QStringLiteral("Tg2"), QStringLiteral("T"));
    ui::placeTwips(m_Tg2, kSmallButton, rowTop(1), kSmallButtonWidth, kRow);
    m_em1 = ui::designButton(this, QStringLiteral("em1"), QStringLiteral("e"));
    // Row 3 of the right column is the e-mail box; the two buttons above stand at rows 0 and 1,
    // the telephones. The fax row has none.
    ui::placeTwips(m_em1, kSmallButton, rowTop(3), kSmallButtonWidth, kRow);

    // The three arrays run in parallel: index 0 is g3, "Új", and index 4 is g7, "Bezár". A change
    // to one needs the same change in the others.
    QPushButton **buttons[] = {&m_g3, &m_g4, &m_g5, &m_g6, &m_g7};
    const char *captions[] = {"Új", "Módosít", "Ment", "Töröl", "Bezár"};
    const quint32 colours[] = {0xC0FFFF, 0, 0, 0xFFC0C0, 0};
    constexpr int kButtonWidth = 1680, kGap = 240;
    // Centres the row: 10980 - 8400 - 960 leaves 1620, so the first button starts at 810 and the
    // last ends at 10170.
    const int first = (kWidth - 5 * kButtonWidth - 4 * kGap) / 2;
    for (int i = 0; i < 5; ++i) {
        *buttons[i] = ui::designButton(this, QStringLiteral("g%1").arg(i + 3), QString::fromUtf8(captions[i]), colours[i]);
        ui::placeTwips(*buttons[i], first + i * (kButtonWidth + kGap), 7020, kButtonWidth, 450);
    }
    // No edit is pending at the start, and bezar() would ask its question if this button were
    // enabled.
    m_g5->setEnabled(false);

    const QList<QWidget *> tabOrder{m_grid, m_nev1, m_nev2, m_orszag, m_irsz, m_helylista1, m_hely, m_utca, m_tel1, m_tel2,
                                    m_fax,  m_email, m_g3,  m_g4,     m_g5,   m_g6,         m_g7,   m_Tg1,  m_Tg2,  m_em1};
    // Each call links one neighbouring pair, so the list must name the widgets in the order Tab is
    // to visit them, after all have been created.
    for (int i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);
    setFixedSize(ui::twipsToPixelsX(kWidth, this), ui::twipsToPixelsY(kHeight, this));
}

// Each box takes as many characters as its column holds.
void Partnerek::limitBoxes()
{
    // Works on a copy: adding the country to m_columns itself would make the other methods treat
    // its line edit as one of the plain boxes.
    QList<QPair<QString, QLineEdit *>> boxes = m_columns;
    boxes << qMakePair(QStringLiteral("porszag"), m_orszag->lineEdit());
    core::limitToColumns(m_program, QStringLiteral("partner"), boxes);
}

} // namespace registers

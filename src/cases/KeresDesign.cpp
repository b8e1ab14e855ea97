/*
 * Builds the hub's controls once, at the start of its constructor, and gives them the object names
 * by which the hub's code and the list printing find them later; a renamed control is no longer
 * found there. State sits in hidden boxes, captions in read-only label boxes. The search boxes go
 * into m_ker in screen order, and the hub relies on that order when it searches. The model is made
 * without a query, so the grid has no rows until the hub is activated.
 */
#include "Keres.h"

#include "Controls.h"

#include "GridLayout.h"
#include "QueryModel.h"
#include "Program.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace cases {

namespace {

// Positions and sizes are in twips, as the window was designed.
constexpr int kWidth = 11280;
constexpr int kHeight = 8520;

// A text box used as a label: the caption loader writes it, the user cannot.
QLineEdit *designLabel(QWidget *parent, const QString &name, const QString &text)
{
    return ui::labelBox(parent, name, text, Qt::transparent);
}

QLineEdit *hiddenBox(QWidget *parent, const QString &name, const QString &text)
{
    // Gets no position as it is never shown; as a named child of the window it can still be found
    // and read like the visible controls.
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->hide();
    return e;
}

} // namespace

void Keres::design()
{
    setWindowTitle(QStringLiteral("Keres"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    setFont(font);
    setAutoFillBackground(true);
    // A twip is 1/1440 inch: at 96 dots per inch the window is 752 by 568 pixels.
    setFixedSize(ui::twipsToPixelsX(kWidth, this), ui::twipsToPixelsY(kHeight, this));

    hiddenBox(this, QStringLiteral("tipus"), QStringLiteral("tipus"));
    hiddenBox(this, QStringLiteral("ksorsz"), QString());
    hiddenBox(this, QStringLiteral("jelzo"), QString());

    QLineEdit *title = designLabel(this, QStringLiteral("sz1"), QStringLiteral("Ügyfelek"));
    QFont titleFont(QStringLiteral("Times New Roman"));
    titleFont.setPointSizeF(20.25);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    // Lets the box fill its whole strip with the colour that activate() puts into its palette for
    // the mode.
    title->setAutoFillBackground(true);
    ui::placeTwips(title, 0, 120, kWidth, 600);

    auto *frame = new QGroupBox(QStringLiteral("Keresés"), this);
    frame->setObjectName(QStringLiteral("Keresés"));
    ui::placeTwips(frame, 240, 840, 7080, 2760);
    for (int i = 0; i < 5; ++i) {
        // The rows stand at 330, 780, 1230, 1680 and 2130. Label numbers run one ahead of the box
        // numbers because sz1 is the title: the last row pairs sz6 with ker5.
        const int top = 330 + i * 450;
        QLineEdit *label = designLabel(frame, QStringLiteral("sz%1").arg(i + 2), QStringLiteral("K%1").arg(i + 1));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ui::placeTwips(label, 120, top, 1560, 330);
        auto *ker = new QLineEdit(frame);
        ker->setObjectName(QStringLiteral("ker%1").arg(i + 1));
        ui::placeTwips(ker, 1800, top, 3360, 330);
        // Routes the box's key releases to Keres::eventFilter, which runs the search on Enter and
        // the date mask in the last box.
        ker->installEventFilter(this);
        m_ker << ker;
    }
    auto *search = new QPushButton(QStringLiteral("Keresés"), frame);
    search->setObjectName(QStringLiteral("g3"));
    // Centred on the fifth row: 2070 plus half of 450 and 2130 plus half of 330 both give 2295.
    ui::placeTwips(search, 5400, 330 + 4 * 450 - 60, 1500, 450);

    struct B {
        const char *name, *text;
        int left, top;
    };
    // Made in the tab order: g5 follows g3, then the other buttons.
    const B buttons[] = {{"g5", "Nyomtat", 8400, 2280}, {"g4", "Adatok", 8400, 960}, {"g1", "Új", 8400, 1620},
                         {"g2", "Bezár", 8400, 2940}};
    QWidget *previous = m_ker.last();
    QWidget::setTabOrder(previous, search);
    previous = search;
    // Each setTabOrder call links just two widgets, so previous carries the chain on: ker5, g3,
    // g5, g4, g1, g2 and at last the grid. The order of the array is therefore the tab order,
    // while the tops place the buttons on the screen.
    for (const B &b : buttons) {
        auto *pb = new QPushButton(QString::fromUtf8(b.text), this);
        pb->setObjectName(QString::fromLatin1(b.name));
        ui::placeTwips(pb, b.left, b.top, 1800, 480);
        QWidget::setTabOrder(previous, pb);
        previous = pb;
    }

    m_forras = new db::QueryModel(m_program.database(), this);
    m_forras->setObjectName(QStringLiteral("forras"));
    m_grid = ui::listGrid(this, QStringLiteral("DataGrid1"));
    m_grid->setAlternatingRowColors(true);
    m_grid->horizontalHeader()->setHighlightSections(false);
    // The window's colour is the list mode's; the grid keeps the usual one around its cells.
    QPalette gp = m_grid->palette();
    gp.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    m_grid->setPalette(gp);
    // Leaves 240 twips free at the left, right and bottom: the grid is 10800 wide and 4500 high.
    ui::placeTwips(m_grid, 240, 3780, kWidth - 480, kHeight - 3780 - 240);
    QWidget::setTabOrder(previous, m_grid);
}

} // namespace cases

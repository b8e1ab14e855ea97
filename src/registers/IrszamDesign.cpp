/*
 * Builds the postal-code window: the country list on the left, the grid with its two edit boxes on
 * the right, and a row of five buttons beneath. It creates the grid's model but does not attach
 * it; chooseCountry() does that once a country is known. The constructor calls design() before it
 * locks boxes and connects signals, because both need the widgets made here.
 */
#include "BoxText.h"
#include "Controls.h"
#include "GridLayout.h"
#include "Irszam.h"
#include "Program.h"
#include "QueryModel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

namespace registers {

namespace {

// The bytes stand in the order blue, green, red: 0x808000 is blue 80, green 80, red 00. Read as
// red, green, blue it would be olive.
const quint32 kTeal = 0x808000;
const quint32 kCyan = 0xFFFF00;

QLineEdit *designLabel(QWidget *parent, const QString &name, const QString &text)
{
    return ui::labelBox(parent, name, text, ui::bgr(kTeal), ui::bgr(kCyan));
}

} // namespace

void Irszam::design()
{
    ui::setDesignTitle(this, QString());
    // A small title bar with a close box, of a fixed size.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ui::twipsToPixelsX(7920, this), ui::twipsToPixelsY(5400, this));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::bgr(kTeal));
    setPalette(pal);

    QLineEdit *title = designLabel(this, QStringLiteral("sz1"), QStringLiteral("Irányítószámok"));
    QFont big(QStringLiteral("Times New Roman"));
    big.setPointSizeF(15.75);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    ui::placeTwips(title, 120, 120, 7680, 480);

    ui::placeTwips(designLabel(this, QStringLiteral("sz2"), QStringLiteral("Ország")), 120, 720, 2280, 300);
    m_orszlst = new QListWidget(this);
    m_orszlst->setObjectName(QStringLiteral("orszlst"));
    ui::placeTwips(m_orszlst, 120, 1020, 2280, 3660);

    m_model = new db::QueryModel(m_program.database(), this);
    m_model->setObjectName(QStringLiteral("Adodc1"));
    // Rows change only through the boxes and buttons, where the rights are tested.
    m_grid = ui::listGrid(this, QStringLiteral("DataGrid2"));
    m_grid->horizontalHeader()->setHighlightSections(false);
    ui::placeTwips(m_grid, 2520, 720, 5280, 3240);

    // gridoszlopok() refers to the labels sz2, sz3 and sz4 by these object names for the grid's
    // columns, so a label renamed here must be renamed there too.
    ui::placeTwips(designLabel(this, QStringLiteral("sz3"), QStringLiteral("IRSZ")), 2520, 4020, 1200, 300);
    ui::placeTwips(designLabel(this, QStringLiteral("sz4"), QStringLiteral("Helység")), 3840, 4020, 3960, 300);
    m_irsz = new QLineEdit(this);
    m_irsz->setObjectName(QStringLiteral("irsz"));
    ui::setColumnLimit(m_irsz, m_program.textSize(QStringLiteral("irsz"), QStringLiteral("IRSZ"), 10));
    ui::placeTwips(m_irsz, 2520, 4320, 1200, 330);
    m_hely = new QLineEdit(this);
    m_hely->setObjectName(QStringLiteral("hely"));
    ui::setColumnLimit(m_hely, m_program.textSize(QStringLiteral("irsz"), QStringLiteral("Hely"), 50));
    ui::placeTwips(m_hely, 3840, 4320, 3960, 330);
    m_orszag = new QLineEdit(this);
    // Never seen, yet needed: chooseCountry() or newCode() puts the country's name here, and
    // write() stores it in the Orszag column.
    m_orszag->setObjectName(QStringLiteral("orszag"));
    m_orszag->setReadOnly(true);
    m_orszag->setVisible(false);

    struct Button {
        const char *name, *text;
        quint32 colour;
        QPushButton **into;
    };
    const Button buttons[] = {
        {"g1", "Új", 0xC0FFFF, &m_new},       {"g2", "Módosít", 0, &m_modify}, {"g3", "Ment", 0, &m_save},
        {"g4", "Töröl", 0xFFC0C0, &m_delete}, {"g5", "Bezár", 0, &m_close},
    };
    QList<QWidget *> order{m_orszlst, m_grid, m_irsz, m_hely};
    for (int i = 0; i < 5; ++i) {
        QPushButton *b = ui::designButton(this, QString::fromLatin1(buttons[i].name), QString::fromUtf8(buttons[i].text),
                                          buttons[i].colour);
        // The step of 1560 is a button of 1440 and a gap of 120. The fifth starts at 6360 and ends
        // at 7800, 120 short of the window's 7920.
        ui::placeTwips(b, 120 + i * 1560, 4800, 1440, 420);
        *buttons[i].into = b;
        order << b;
    }
    // closeWindow() takes an enabled save button as the sign of a pending edit, so it must start
    // disabled.
    m_save->setEnabled(false);
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

} // namespace registers

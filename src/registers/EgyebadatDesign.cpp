/*
 * Builds the widgets of the lookup-list editor and stores them in the class's pointer fields:
 * heading and item list, then the input box and five buttons to the right of the list. Those
 * pointers start as null, so design() has to run before any method that uses them. Nothing is
 * connected or filled here.
 */
#include "Controls.h"
#include "Egyebadat.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace registers {

void Egyebadat::design()
{
    setWindowTitle(QStringLiteral("Form1"));
    // A fixed tool window without window buttons: "Bezár" is the way out.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(ui::twipsToPixelsX(5640, this), ui::twipsToPixelsY(4680, this));
    const QColor back = palette().color(QPalette::Window);

    QLineEdit *title = ui::labelBox(this, QStringLiteral("sz1"), QStringLiteral("Egyébadat"), back, QColor(), Qt::AlignCenter);
    QFont big = title->font();
    big.setPointSizeF(12);
    big.setBold(true);
    title->setFont(big);
    ui::placeTwips(title, 120, 120, 5400, 420);
    ui::placeTwips(ui::labelBox(this, QStringLiteral("sz2"), QStringLiteral("Adatok:"), back), 120, 660, 2880, 300);

    m_adatlst = new QListWidget(this);
    m_adatlst->setObjectName(QStringLiteral("adatlst"));
    // The list ends at 120 + 2880 = 3000 twips, which leaves 120 before the right-hand column at
    // 3120.
    ui::placeTwips(m_adatlst, 120, 960, 2880, 3600);

    m_ujadat = new QLineEdit(this);
    m_ujadat->setObjectName(QStringLiteral("ujadat"));
    ui::placeTwips(m_ujadat, 3120, 960, 2400, 330);
    m_ujadatom = new QLineEdit(this);
    m_ujadatom->setObjectName(QStringLiteral("ujadatom"));
    m_ujadatom->setVisible(false);
    m_hivo = new QLineEdit(this);
    m_hivo->setObjectName(QStringLiteral("hivo"));
    m_hivo->setVisible(false);

    struct Button {
        const char *name, *text;
        int top;
        QPushButton **into;
    };
    // The rows stand in order of their tops, which is also the tab order, so the names run g1, g4,
    // g5, g2, g3. Each "into" points at the class's field that receives the button.
    const Button buttons[] = {
        {"g1", "<-- Hozzáad", 1380, &m_add}, {"g4", "Módosít", 1920, &m_modify}, {"g5", "Ment", 2400, &m_save},
        {"g2", "Töröl", 2940, &m_delete},     {"g3", "Bezár", 4140, &m_close},
    };
    QWidget *previous = m_ujadat;
    setTabOrder(m_adatlst, m_ujadat);
    for (const Button &b : buttons) {
        QPushButton *pb = ui::designButton(this, QString::fromLatin1(b.name), QString::fromUtf8(b.text));
        ui::placeTwips(pb, 3120, b.top, 2400, 420);
        setTabOrder(previous, pb);
        previous = pb;
        *b.into = pb;
    }
    // The save button starts disabled, as a new window has no rename pending.
    m_save->setEnabled(false);
}

} // namespace registers

/*
 * Builds and colours small widgets for the window designs and draws the program's icon. Design
 * units are converted here through the helpers of Form.h: twips when a control is placed,
 * blue-green-red numbers when a button is made. Colours go into a copy of the widget's current
 * palette, so the roles left alone keep their values.
 */
#include "Controls.h"

#include "Form.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace ui {

QLineEdit *labelBox(QWidget *parent, const QString &name, const QString &text, const QColor &background,
                    const QColor &foreground, Qt::Alignment align)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFrame(false);
    e->setFocusPolicy(Qt::NoFocus);
    e->setContextMenuPolicy(Qt::NoContextMenu);
    e->setAlignment(align);
    QPalette p = e->palette();
    if (background.isValid())
        p.setColor(QPalette::Base, background);
    if (foreground.isValid())
        p.setColor(QPalette::Text, foreground);
    e->setPalette(p);
    // Setting a text leaves the cursor at its end, which would scroll a long caption to its tail.
    QObject::connect(e, &QLineEdit::textChanged, e, [e] { e->setCursorPosition(0); });
    return e;
}

void colourButton(QAbstractButton *button, const QColor &background)
{
    QPalette p = button->palette();
    // Given without a colour group, this reaches the disabled state too.
    p.setColor(QPalette::Button, background);
    // Not for every state: a caption black when disabled too looks as if it could be clicked.
    p.setColor(QPalette::Active, QPalette::ButtonText, Qt::black);
    p.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::black);
    button->setPalette(p);
}

QPushButton *designButton(QWidget *parent, const QString &name, const QString &text, quint32 colour)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    // 0 means no colour, so pure black cannot be asked for here.
    if (colour)
        colourButton(b, bgr(colour));
    return b;
}

void setDesignTitle(QWidget *window, const QString &title)
{
    window->setWindowTitle(title.isEmpty() ? QStringLiteral(" ") : title);
}

void placeTwips(QWidget *w, int left, int top, int width, int height)
{
    // Position and size are rounded separately: at 96 dpi, left 100 and width 100 give 7 + 7 = 14
    // pixels, while 200 twips alone give 13.
    w->setGeometry(twipsToPixelsX(left, w), twipsToPixelsY(top, w), twipsToPixelsX(width, w), twipsToPixelsY(height, w));
}

// The program's icon, drawn rather than shipped: a "K" on the main menu's dark cyan.
QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0, 192, 192));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
        QFont f(QStringLiteral("Times New Roman"));
        f.setBold(true);
        f.setPixelSize(size * 3 / 4);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("K"));
        // Painting must end before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace ui

#include "Controls.h"

#include "Form.h"

#include <QLineEdit>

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
    QObject::connect(e, &QLineEdit::textChanged, e, [e] { e->setCursorPosition(0); });
    return e;
}

void placeTwips(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(twipsToPixelsX(left, w), twipsToPixelsY(top, w), twipsToPixelsX(width, w), twipsToPixelsY(height, w));
}

} // namespace ui

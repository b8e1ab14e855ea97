#include "Frame.h"

#include "Form.h"
#include "Program.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace core {

Frame::Frame(Program &program, QWidget *parent) : QMainWindow(parent), m_program(program)
{
    setObjectName(QStringLiteral("fo"));
    setWindowTitle(QStringLiteral("Kalvora"));
    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("munkaterulet"));
    setCentralWidget(m_area);
    connect(m_area, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow *w) {
        if (!w)
            return;
        if (auto *hooks = dynamic_cast<ui::FormHooks *>(w->widget()))
            hooks->activated();
    });
}

QMdiSubWindow *Frame::addWindow(QWidget *form)
{
    QMdiSubWindow *sub = m_area->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    return sub;
}

} // namespace core

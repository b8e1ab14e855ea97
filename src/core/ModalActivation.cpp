#include "ModalActivation.h"

#include "Form.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>

namespace core {

bool ActivationReturns::isReturn(const QEvent *e)
{
    switch (e->type()) {
    case QEvent::WindowDeactivate: {
        // Qt has made the new window active by the time the old one hears of it.
        QWidget *now = QApplication::activeWindow();
        m_away = !now || !(dynamic_cast<ui::FormHooks *>(now) || qobject_cast<QMainWindow *>(now));
        return false;
    }
    case QEvent::WindowActivate: {
        const bool back = m_away;
        m_away = false;
        return back;
    }
    case QEvent::Show:
    case QEvent::Hide:
        m_away = false;
        return false;
    default:
        return false;
    }
}

} // namespace core

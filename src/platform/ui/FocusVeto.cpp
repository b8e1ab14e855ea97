#include "FocusVeto.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {

bool within(const QObject *o, const QObject *ancestor)
{
    for (; o; o = o->parent())
        if (o == ancestor)
            return true;
    return false;
}

// The widget a mouse press gives the focus to, as Qt chooses it: the first enabled
// widget from the one under the mouse outwards that takes the focus on a click.
QWidget *clickFocusTarget(QWidget *w, const QWidget *window)
{
    for (; w; w = w->parentWidget()) {
        QWidget *proxy = w;
        while (proxy->focusProxy())
            proxy = proxy->focusProxy();
        if (w->isEnabled() && (proxy->focusPolicy() & Qt::ClickFocus))
            return proxy;
        if (w == window || w->isWindow())
            return nullptr;
    }
    return nullptr;
}

// The widget under the mouse in a window of the program.
QWidget *widgetAt(const QWindow *window, const QPoint &global)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() != window)
            continue;
        QWidget *child = top->childAt(top->mapFromGlobal(global));
        return child ? child : top;
    }
    return nullptr;
}

} // namespace

FocusVeto::FocusVeto(QWidget *window) : QObject(window), m_window(window)
{
    qApp->installEventFilter(this);
}

void FocusVeto::guard(QWidget *box, std::function<bool()> mayLeave)
{
    m_checks.insert(box, std::move(mayLeave));
    connect(box, &QObject::destroyed, this, [this, box] { m_checks.remove(box); });
}

bool FocusVeto::inWindow(const QObject *o) const
{
    return within(o, m_window);
}

// The window's own focus child, not the application's: the keyboard and the mouse can
// reach the window while the window system has not made it the active one again (a
// message box closed with no window manager to hand the activation back), and Qt then
// counts no widget of it as having the focus.
QWidget *FocusVeto::guardedFocus() const
{
    for (QWidget *w = m_window->window()->focusWidget(); w; w = w->parentWidget()) {
        if (m_checks.contains(w))
            return w->isVisible() && w->isEnabled() ? w : nullptr;
        if (w == m_window)
            break;
    }
    return nullptr;
}

bool FocusVeto::check(QWidget *box)
{
    m_checking = true;
    const bool ok = m_checks.value(box)();
    m_checking = false;
    if (ok)
        m_passed = box;
    return ok;
}

// Too late to keep the focus: the check runs once the focus change has finished, and
// a refusal sends the focus back.
void FocusVeto::checkAfterLeaving(QWidget *box)
{
    QTimer::singleShot(0, box, [this, box] {
        // The press that moved the focus has checked already.
        if (m_left != box)
            return;
        m_left = nullptr;
        if (!m_checks.contains(box) || !box->isVisible() || within(QApplication::focusWidget(), box))
            return;
        if (!check(box))
            box->setFocus(Qt::OtherFocusReason);
        m_passed = nullptr;
    });
}

bool FocusVeto::eventFilter(QObject *watched, QEvent *e)
{
    if (m_checking)
        return false;
    switch (e->type()) {
    case QEvent::KeyPress: {
        // At the box itself: a combo box's open list hands Tab on to its box.
        QWidget *box = guardedFocus();
        if (!box || watched != box)
            return false;
        const auto *k = static_cast<QKeyEvent *>(e);
        m_passed = nullptr;
        const bool leaves = (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
                            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        return leaves && !check(box);
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        QWidget *box = guardedFocus();
        // A press handed straight to a widget gives it the focus before anyone hears of
        // the press: the box has just been left.
        const bool moved = !box && m_left && !watched->isWindowType();
        if (moved)
            box = m_left;
        if (!box)
            return false;
        // A press from the window system is seen first at its window: the widget it is
        // for takes the focus before it hears of the press.
        const auto *m = static_cast<QMouseEvent *>(e);
        QWidget *target = watched->isWindowType()
                              ? widgetAt(static_cast<QWindow *>(watched), m->globalPosition().toPoint())
                              : qobject_cast<QWidget *>(watched);
        if (!target || !inWindow(target) || within(target, box))
            return false;
        // A press travels outwards through the parents when a widget leaves it.
        if (m->timestamp() == m_lastPress && m_lastPress != 0)
            return false;
        m_lastPress = m->timestamp();
        QWidget *gets = clickFocusTarget(target, m_window);
        if (!gets || within(gets, box))
            return false;
        m_left = nullptr;
        if (check(box))
            return false;
        if (moved)
            box->setFocus(Qt::OtherFocusReason);
        return true;
    }
    case QEvent::FocusIn:
        if (m_checks.contains(qobject_cast<QWidget *>(watched)))
            m_passed = nullptr;
        return false;
    case QEvent::FocusOut: {
        auto *box = qobject_cast<QWidget *>(watched);
        if (!box || !m_checks.contains(box))
            return false;
        const Qt::FocusReason why = static_cast<QFocusEvent *>(e)->reason();
        // The window going to the back, a message box or a drop-down is no leaving.
        if (why == Qt::ActiveWindowFocusReason || why == Qt::PopupFocusReason || why == Qt::MenuBarFocusReason)
            return false;
        // Nor is the focus going to the box's own drop-down list.
        if (within(QApplication::focusWidget(), box))
            return false;
        if (m_passed == box) {
            m_passed = nullptr;
            return false;
        }
        if (box->isVisible() && box->isEnabled()) {
            m_left = box;
            checkAfterLeaving(box);
        }
        return false;
    }
    default:
        return false;
    }
}

} // namespace ui

/*
 * Makes an editable combo box whose value can be frozen. The read-only line edit stops typing,
 * while the popup, the stepping keys and the wheel are each stopped in their own override.
 */
#include "LockableComboBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

namespace core {

LockableComboBox::LockableComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    // Typing is plain typing here: no completion and no new list items on Enter.
    setCompleter(nullptr);
    setInsertPolicy(QComboBox::NoInsert);
}

void LockableComboBox::setLocked(bool locked)
{
    m_locked = locked;
    if (QLineEdit *e = lineEdit())
        e->setReadOnly(locked);
}

void LockableComboBox::showPopup()
{
    if (!m_locked)
        QComboBox::showPopup();
}

void LockableComboBox::keyPressEvent(QKeyEvent *e)
{
    // Other keys still reach the base class; F4, for instance, ends in showPopup(), which refuses
    // while locked.
    if (m_locked) {
        switch (e->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            e->accept();
            return;
        default:
            break;
        }
    }
    QComboBox::keyPressEvent(e);
}

void LockableComboBox::wheelEvent(QWheelEvent *e)
{
    if (m_locked) {
        e->accept();
        return;
    }
    QComboBox::wheelEvent(e);
}

} // namespace core

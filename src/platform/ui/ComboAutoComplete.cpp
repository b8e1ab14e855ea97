#include "ComboAutoComplete.h"

#include "BoxText.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

namespace ui {

int typedCharacter(const QKeyEvent *e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return 0;
    const QList<uint> codes = e->text().toUcs4();
    if (codes.isEmpty())
        return 0;
    const uint c = codes.first();
    // Delete gives code 127 on some keyboards; the old runtime saw no key press for it.
    if (c <= 31 || c == 127)
        return 0;
    return static_cast<int>(c);
}

std::optional<int> ComboAutoComplete(QComboBox *SourceCtl, int &KeyAscii, int &LeftOffPos, const PrefixSearch &find)
{
    LeftOffPos = 0;
    QLineEdit *edit = SourceCtl ? SourceCtl->lineEdit() : nullptr;
    if (!edit || KeyAscii <= 31)
        return std::nullopt;
    const char32_t code = static_cast<char32_t>(KeyAscii);
    KeyAscii = 0;

    // 1-2. The character takes the place of the selection, or goes in at the caret.
    QString text = edit->text();
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    const int replaced = edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
    const QString typed = QString::fromUcs4(&code, 1);
    text.replace(start, replaced, typed);
    if (text.size() > edit->maxLength())
        return std::nullopt; // a full box takes no more, as with plain typing
    const int p = start + static_cast<int>(typed.size());

    // 3.
    if (text.size() == 1 && SourceCtl->count() > 0 && !SourceCtl->view()->isVisible())
        SourceCtl->showPopup();

    // 4. From the top of the whole list.
    const QString prefix = text.left(p);
    int found = -1;
    if (find) {
        found = find(prefix);
    } else {
        for (int i = 0; i < SourceCtl->count(); ++i) {
            if (SourceCtl->itemText(i).startsWith(prefix, Qt::CaseInsensitive)) {
                found = i;
                break;
            }
        }
    }

    // 5. Choosing an entry writes its text; choosing none would empty the box.
    SourceCtl->setCurrentIndex(found);
    putText(edit, found >= 0 ? SourceCtl->itemText(found) : text);
    // An open drop-down marks the same entry, so that Enter there takes it.
    QAbstractItemView *list = SourceCtl->view();
    list->setCurrentIndex(found >= 0 ? SourceCtl->model()->index(found, SourceCtl->modelColumn(), SourceCtl->rootModelIndex())
                                     : QModelIndex());
    if (found < 0)
        list->clearSelection();

    // 6. The completed tail is selected, so the next character replaces it.
    const int caret = std::min(p, static_cast<int>(edit->text().size()));
    edit->setSelection(caret, static_cast<int>(edit->text().size()) - caret);
    return found;
}

ComboTypeAhead::ComboTypeAhead(QComboBox *box, QObject *parent) : QObject(parent), m_box(box)
{
    box->installEventFilter(this);
    // While the drop-down is open its list has the keyboard.
    box->view()->installEventFilter(this);
}

bool ComboTypeAhead::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, e);
    auto *k = static_cast<QKeyEvent *>(e);
    const bool fromList = watched != m_box;
    QLineEdit *edit = m_box->lineEdit();
    if (!edit)
        return false;
    if (int key = typedCharacter(k); key > 31) {
        if (edit->isReadOnly())
            return fromList; // a locked box changes by no key
        const std::optional<int> found = ComboAutoComplete(m_box, key, m_leftOffPos, find);
        if (found && typed)
            typed(*found);
        return key == 0;
    }
    if (!fromList)
        return false;
    switch (k->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: {
        // Editing keys edit the text even while the list is dropped down.
        QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), k->count());
        QCoreApplication::sendEvent(edit, &copy);
        return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
        // Tab closes the list and moves on, as from the box itself.
        m_box->hidePopup();
        QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), k->count());
        QCoreApplication::sendEvent(m_box, &copy);
        return true;
    }
    default:
        return false;
    }
}

} // namespace ui

#pragma once

#include <QObject>
#include <functional>
#include <optional>

class QComboBox;
class QKeyEvent;

namespace ui {

// The character code that a key press types, as the old runtime's key-press event saw
// it; 0 for keys that type nothing here (arrows, Delete, Ctrl and Alt shortcuts).
int typedCharacter(const QKeyEvent *e);

// The type-ahead of the combo boxes: the typed character replaces the selection (or goes
// in at the caret); the first entry of the whole list that begins with the text before
// the caret, letter case ignored, is chosen and shown with its completed tail selected;
// the first character opens the drop-down. KeyAscii becomes 0 (the key is consumed) and
// LeftOffPos 0. Gives the entry found, -1 when none begins so, and nothing when the box
// is full and the character is refused. A long list may bring its own search for the
// first entry that begins with a prefix.
using PrefixSearch = std::function<int(const QString &prefix)>;
std::optional<int> ComboAutoComplete(QComboBox *SourceCtl, int &KeyAscii, int &LeftOffPos,
                                     const PrefixSearch &find = {});

// Runs ComboAutoComplete on each printable key of an editable combo box, also while its
// drop-down has the keyboard; other keys edit the box as usual. A locked box (read-only
// text) takes no type-ahead.
class ComboTypeAhead : public QObject {
    Q_OBJECT
public:
    ComboTypeAhead(QComboBox *box, QObject *parent);

    // Called after each key the type-ahead handled, with the entry it found.
    std::function<void(int found)> typed;
    // The list's own search, where it has one.
    PrefixSearch find;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QComboBox *m_box;
    int m_leftOffPos = 0;
};

} // namespace ui

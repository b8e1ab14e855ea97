#pragma once

#include <QString>

class QLineEdit;

namespace ui {

// Characters as the database counts them: code points, a pair of surrogates as one.
int characterCount(const QString &text);

// A record box takes no more characters than its column holds, counted as the database
// counts them; whatever is typed or pasted past the limit is left off at its end, and
// never half of a character.
void setColumnLimit(QLineEdit *box, int size);
// The box's limit in characters; 0 when it has none.
int columnLimit(const QLineEdit *box);
// Whether the box would take this text as it stands.
bool fitsColumnLimit(const QLineEdit *box, const QString &text);

// Puts a text into a box whole. A text longer than the box's column widens the limit
// for it: nothing is cut, and the database refuses the value when it is saved.
void putText(QLineEdit *box, const QString &text);

} // namespace ui

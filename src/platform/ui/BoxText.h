#pragma once

#include <QString>

class QLineEdit;

namespace ui {

// A record box takes no more characters than its column holds.
void setColumnLimit(QLineEdit *box, int size);

// Puts a text into a box whole. A text longer than the box's column widens the limit
// for it: nothing is cut, and the database refuses the value when it is saved.
void putText(QLineEdit *box, const QString &text);

} // namespace ui

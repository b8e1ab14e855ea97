#pragma once

#include <QString>

class QWidget;

namespace core {

class Program;

// Captions a window in the current language from its row of the caption table.
// Skips whatever it cannot set; never disturbs the caller.
void felirattolt(Program &program, QWidget *window);

// The row key a window is captioned from.
QString captionRowKey(QWidget *window);

// The text of a message key in the current language; empty when there is none.
QString uzenet(Program &program, const QString &key);

// Right n of the logged-in user; without it the information box "nincsjog" is shown.
bool granted(Program &program, int right);

} // namespace core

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

// Qt's own texts (the buttons of message boxes and dialogs) follow the current language:
// 1 Hungarian, 2 German, any other code Qt's English.
void useQtTexts(Program &program);

// The text of a message key in the current language; empty when there is none.
QString uzenet(Program &program, const QString &key);

// Right n of the logged-in user; without it the information box "nincsjog" is shown.
bool granted(Program &program, int right);

} // namespace core

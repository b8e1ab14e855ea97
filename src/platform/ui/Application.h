#pragma once

#include <QString>

namespace ui {

// What the program sets up once its application object exists: its name, its icon and the
// stand-ins for the fonts the designs name.
void setUpApplication();

// Qt's own texts (the buttons of message boxes and dialogs) in a language ("hu", "de"; "en"
// or any other name: Qt's English). False when the translation is not installed.
bool useQtTranslations(const QString &language);

} // namespace ui

#pragma once

#include <QString>

namespace core {

class Program;

// Appends one line to hiba.txt in the program folder. A log that cannot be written
// throws nothing and shows nothing, since the caller is already leaving its operation;
// the line goes to the standard error output instead.
void hibanaplo(Program &program, const QString &modul, const QString &hely, const QString &hiba);

} // namespace core

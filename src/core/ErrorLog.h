#pragma once

#include <QString>

namespace core {

class Program;

// Appends one line to hiba.txt in the program folder. A log that cannot be written
// is given up quietly: the caller is already leaving its operation.
void hibanaplo(Program &program, const QString &modul, const QString &hely, const QString &hiba);

} // namespace core

#pragma once

#include <QString>

namespace core {

class Program;

// Starts Start.exe from the program folder with "mailto:" and the address as one
// argument, and does not wait for it. A failure is logged; nothing reaches the caller.
// The three further texts that callers pass have no effect.
void Emailkuld(Program &program, const QString &cim, const QString & = {}, const QString & = {},
               const QString & = {});

} // namespace core

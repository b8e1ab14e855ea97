#pragma once

#include <QString>

namespace core {

class Program;

// The postal code of a place within a country, as the postal-code register holds it;
// empty when there is none. An empty country shows "nincsorsz" and gives nothing.
QString irszamkeres(Program &program, const QString &orszag, const QString &hely);

} // namespace core

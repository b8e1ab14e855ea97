#include "Felir.h"

#include "Program.h"

namespace core {

Felir::Felir(Program &program, QWidget *parent) : ui::Form(QStringLiteral("felir"), parent), m_program(program) {}

} // namespace core

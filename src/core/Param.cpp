#include "Param.h"

#include "Program.h"

namespace core {

Param::Param(Program &program, QWidget *parent) : ui::DialogForm(QStringLiteral("param"), parent), m_program(program) {}

} // namespace core

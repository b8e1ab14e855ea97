#include "Users.h"

#include "Program.h"

namespace core {

Users::Users(Program &program, QWidget *parent) : ui::DialogForm(QStringLiteral("users"), parent), m_program(program) {}

} // namespace core

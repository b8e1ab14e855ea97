#include "Login.h"

#include "Alap.h"
#include "Program.h"

namespace core {

Login::Login(Program &program, Alap *menu, QWidget *parent)
    : ui::DialogForm(QStringLiteral("Login"), parent), m_program(program), m_menu(menu)
{
}

} // namespace core

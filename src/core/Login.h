#pragma once

#include "Form.h"

namespace core {

class Alap;
class Program;

// The login window, modal over the main menu.
class Login : public ui::DialogForm {
    Q_OBJECT
public:
    Login(Program &program, Alap *menu, QWidget *parent = nullptr);

private:
    Program &m_program;
    Alap *m_menu;
};

} // namespace core

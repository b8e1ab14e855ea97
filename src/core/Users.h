#pragma once

#include "Form.h"

namespace core {

class Program;

// The user administration window, modal.
class Users : public ui::DialogForm {
    Q_OBJECT
public:
    explicit Users(Program &program, QWidget *parent = nullptr);

private:
    Program &m_program;
};

} // namespace core

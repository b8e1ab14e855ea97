#pragma once

#include "Form.h"

namespace core {

class Program;

// The parameters window, modal.
class Param : public ui::DialogForm {
    Q_OBJECT
public:
    explicit Param(Program &program, QWidget *parent = nullptr);

private:
    Program &m_program;
};

} // namespace core

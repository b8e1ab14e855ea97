#pragma once

#include "Form.h"

namespace core {

class Program;

// The caption-table window: every row and column of the caption table, editable.
class Felir : public ui::Form {
    Q_OBJECT
public:
    explicit Felir(Program &program, QWidget *parent = nullptr);

private:
    Program &m_program;
};

} // namespace core

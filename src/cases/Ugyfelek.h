#pragma once

#include "Form.h"

namespace core {
class Frame;
class Program;
} // namespace core

namespace cases {

// The client record window.
class Ugyfelek : public ui::Form {
    Q_OBJECT
public:
    Ugyfelek(core::Program &program, core::Frame &frame);

    void ugyffeltolt();
    void ujugyfel();

private:
    core::Program &m_program;
    core::Frame &m_frame;
};

} // namespace cases

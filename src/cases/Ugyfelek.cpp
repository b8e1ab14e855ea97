#include "Ugyfelek.h"

#include "Frame.h"
#include "Program.h"

namespace cases {

Ugyfelek::Ugyfelek(core::Program &program, core::Frame &frame)
    : ui::Form(QStringLiteral("Ugyfelek")), m_program(program), m_frame(frame)
{
}

void Ugyfelek::ugyffeltolt() {}
void Ugyfelek::ujugyfel() {}

} // namespace cases

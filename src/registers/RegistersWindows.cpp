#include "RegistersWindows.h"

#include "Frame.h"
#include "Partnerek.h"

namespace registers {

void registerWindows(core::Frame &frame)
{
    frame.registerWindow(QStringLiteral("Partnerek"),
                         [](core::Program &p, core::Frame &f) -> QWidget * { return new Partnerek(p, f); });
}

} // namespace registers

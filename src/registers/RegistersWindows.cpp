#include "RegistersWindows.h"

#include "Frame.h"

namespace registers {

void registerWindows(core::Frame &)
{
}

} // namespace registers

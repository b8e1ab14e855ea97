#pragma once

namespace core {
class Frame;
}

namespace registers {

// Tells the frame how to make the lookup-list editor, the postal-code register and the
// partners register.
void registerWindows(core::Frame &frame);

} // namespace registers

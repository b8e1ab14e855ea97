#pragma once

namespace core {
class Frame;
}

namespace cases {

// Tells the frame how to make the search hub and the record windows.
void registerWindows(core::Frame &frame);

} // namespace cases

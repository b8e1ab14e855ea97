#pragma once

namespace ui {

// Marks where one user action ends and the next begins (a key or a mouse press, the
// event loop falling idle), so that a locked database is waited for once an action, and
// shows the busy cursor while an action waits. Once for the application; more calls do
// nothing.
void watchUserActions();

} // namespace ui

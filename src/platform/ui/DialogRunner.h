#pragma once

class QDialog;

namespace ui {

// Runs a modal window. Tests put in one that drives the window and then closes it.
class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    virtual int run(QDialog &dialog);
};

// Runs a modal window to its end and gives the activation back to the window that was
// active before: without a window manager nobody else does, and the keyboard would still
// reach that window while none of its widgets counted as having the focus.
int execOverActiveWindow(QDialog &dialog);

} // namespace ui

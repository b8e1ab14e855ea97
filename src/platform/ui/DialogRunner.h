#pragma once

class QDialog;

namespace ui {

// Runs a modal window. Tests put in one that drives the window and then closes it.
class DialogRunner {
public:
    virtual ~DialogRunner() = default;
    virtual int run(QDialog &dialog);
};

} // namespace ui

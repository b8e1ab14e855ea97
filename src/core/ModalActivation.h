#pragma once

class QEvent;

namespace core {

// The old runtime counted a window's activation only when the user came to it from
// another window of the program. Coming back from a message box, a file dialog or
// another application is no new activation: it must not empty or refill the window.
class ActivationReturns {
public:
    // Called from the window's event(): true for a WindowActivate that only comes back.
    bool isReturn(const QEvent *e);

private:
    bool m_away = false;
};

} // namespace core

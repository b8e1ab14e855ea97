/*
 * Gives the frame a factory for the hub and for both record windows, under the same names by which
 * the hub later asks the frame to open or unload a record window.
 */
#include "CasesWindows.h"

#include "Frame.h"
#include "Keres.h"
#include "Ugyek.h"
#include "Ugyfelek.h"

namespace cases {

void registerWindows(core::Frame &frame)
{
    frame.registerWindow(QStringLiteral("Keres"),
                         [](core::Program &p, core::Frame &f) -> QWidget * { return new Keres(p, f); });
    frame.registerWindow(QStringLiteral("Ugyfelek"),
                         [](core::Program &p, core::Frame &f) -> QWidget * { return new Ugyfelek(p, f); });
    frame.registerWindow(QStringLiteral("Ugyek"),
                         [](core::Program &p, core::Frame &f) -> QWidget * { return new Ugyek(p, f); });
}

} // namespace cases

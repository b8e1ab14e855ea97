#include "RegistersWindows.h"

#include "Egyebadat.h"
#include "Frame.h"
#include "Irszam.h"
#include "Partnerek.h"
#include "Program.h"

#include <memory>

namespace registers {

void registerWindows(core::Frame &frame)
{
    // The editor open beside the case window, if any: a second "+" turns it to its mode.
    auto beside = std::make_shared<QPointer<Egyebadat>>();
    frame.registerOpener(QStringLiteral("Egyebadat"), [beside](core::Program &p, core::Frame &f, const QString &mode) {
        Egyebadat::open(p, f, mode, *beside);
    });
    frame.registerOpener(QStringLiteral("irszam"), [](core::Program &p, core::Frame &f, const QString &) {
        Irszam w(p, &f);
        p.dialogs().run(w);
    });
    frame.registerWindow(QStringLiteral("Partnerek"),
                         [](core::Program &p, core::Frame &f) -> QWidget * { return new Partnerek(p, f); });
}

} // namespace registers

#pragma once

#include "PseudoModem.h"
#include "TestOffice.h"

#include <QByteArray>
#include <QStringList>

namespace test {

// Stands in for an office's modem and e-mail launcher while a window's contact buttons are
// pressed: the dialler's port is a pseudo-terminal, and Start.exe records its arguments.
// The boxes the program shows meanwhile are recorded here, not in the office's recorder.
class Contacts {
public:
    explicit Contacts(TestOffice &office);
    ~Contacts();
    Contacts(const Contacts &) = delete;
    Contacts &operator=(const Contacts &) = delete;

    // What the modem got while the dialler's box was open.
    const QByteArray &dialled() const { return m_dialled; }
    // The arguments Start.exe got, each ended by a NUL; waits until it has run.
    QByteArray mailArguments() const;
    QStringList boxTexts() const { return m_boxes.texts(); }

private:
    struct WatchedBoxes : RecordingBoxes {
        Contacts *owner = nullptr;
        ui::Answer show(ui::BoxStyle style, const QString &text) override;
    };

    TestOffice &m_office;
    Modem m_modem;
    WatchedBoxes m_boxes;
    QByteArray m_dialled;
};

} // namespace test

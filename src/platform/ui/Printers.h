#pragma once

#include "PageCanvas.h"

#include <QString>
#include <memory>

class QWidget;

namespace ui {

class DialogRunner;

// The system's printers, as the windows use them; tests put in a recorder.
class Printers {
public:
    virtual ~Printers() = default;
    // Whether the system has a printer installed.
    virtual bool installed() = 0;
    // Shows the printer dialog (CD1) on the default printer. Gives the canvas of the
    // printer the user chose, or none when the dialog is cancelled.
    virtual std::unique_ptr<PageCanvas> choose(QWidget *parent, const QString &documentName) = 0;
};

// The printers of the system's print service (CUPS), through Qt Print Support. The
// printer dialog's "Print to File" writes a PDF file instead.
class SystemPrinters : public Printers {
public:
    explicit SystemPrinters(DialogRunner &dialogs) : m_dialogs(dialogs) {}

    bool installed() override;
    std::unique_ptr<PageCanvas> choose(QWidget *parent, const QString &documentName) override;

private:
    DialogRunner &m_dialogs;
};

} // namespace ui

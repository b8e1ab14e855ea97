#include "Printers.h"

#include "DialogRunner.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cups/cups.h>

namespace ui {

namespace {

constexpr qreal kTwipsPerInch = 1440.0;
// The rule's width: a fine line that still shows on paper and on the screen.
constexpr qreal kLineTwips = 10.0;

QSizeF paperTwips(const QPrinter &printer)
{
    return printer.pageLayout().fullRect(QPageLayout::Point).size() * (kTwipsPerInch / 72.0);
}

// Draws on a QPrinter. The pages are kept until the document ends and then drawn in
// one go: once drawing on a printer has begun, Qt hands the job to the print service
// whatever happens, so nothing may fail half-way.
class PrinterCanvas : public PageCanvas {
public:
    explicit PrinterCanvas(std::unique_ptr<QPrinter> printer)
        : PageCanvas(paperTwips(*printer), QFont()), m_printer(std::move(printer))
    {}

protected:
    const QPaintDevice &device() const override { return *m_printer; }

    void release(const PrintedDocument &doc) override
    {
        QPrinter &printer = *m_printer;
        // Qt submits to the print service itself and keeps quiet when that is refused;
        // libcups, shared with Qt in this process, still knows how the submission went.
        const bool toService = printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty();
        if (toService && printer.printerName().isEmpty())
            throw PrintError(QStringLiteral("No printer was chosen."));
        const qreal sx = printer.logicalDpiX() / kTwipsPerInch;
        const qreal sy = printer.logicalDpiY() / kTwipsPerInch;
        QList<qreal> ascent;
        for (const QFont &f : doc.fonts)
            ascent << QFontMetricsF(f, &printer).ascent();

        QPainter p;
        if (!p.begin(&printer))
            throw PrintError(QStringLiteral("The printer %1 cannot be opened.").arg(printer.printerName()));
        QPen pen(Qt::black);
        pen.setWidthF(kLineTwips * sx);
        p.setPen(pen);
        for (qsizetype i = 0; i < doc.pages.size(); ++i) {
            if (i > 0)
                printer.newPage();
            const PrintedPage &page = doc.pages[i];
            for (const PageLine &l : page.lines)
                p.drawLine(QPointF(l.from.x() * sx, l.from.y() * sy), QPointF(l.to.x() * sx, l.to.y() * sy));
            int font = -1;
            for (const PageText &t : page.texts) {
                if (t.font != font) {
                    font = t.font;
                    p.setFont(doc.fonts[font]);
                }
                p.drawText(QPointF(t.at.x() * sx, t.at.y() * sy + ascent[font]), t.text);
            }
        }
        p.end();
        if (toService && cupsLastError() > IPP_STATUS_OK_CONFLICTING)
            throw PrintError(QString::fromUtf8(cupsLastErrorString()));
    }

private:
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace

bool SystemPrinters::installed()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

std::unique_ptr<PageCanvas> SystemPrinters::choose(QWidget *parent, const QString &documentName)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Positions are measured from the paper's corner, not from the printable area's.
    printer->setFullPage(true);
    printer->setDocName(documentName);
    QPrintDialog dialog(printer.get(), parent);
    dialog.setObjectName(QStringLiteral("CD1"));
    // The whole list prints: no page ranges, no selection.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (m_dialogs.run(dialog) != QDialog::Accepted)
        return nullptr;
    return std::make_unique<PrinterCanvas>(std::move(printer));
}

} // namespace ui

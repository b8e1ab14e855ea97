/*
 * Records a document as pages of texts and lines in twips, and measures text on the device the
 * subclass supplies. Texts refer to fonts by index into a list kept in the document, so drawing
 * needs no device output until the document is released.
 */
#include "PageCanvas.h"

#include <QPaintDevice>

namespace ui {

PageCanvas::PageCanvas(QSizeF pageTwips, QFont baseFont) : m_base(std::move(baseFont))
{
    m_doc.pageSize = pageTwips;
    // text() and line() draw on the last page, so one must exist from the start.
    m_doc.pages.append(PrintedPage());
}

int PageCanvas::fontIndex(const QFont &font)
{
    // A list changes its font a few times a page: the last one is usually the one asked.
    if (m_lastFont >= 0 && m_doc.fonts[m_lastFont] == font)
        return m_lastFont;
    m_lastFont = static_cast<int>(m_doc.fonts.indexOf(font));
    if (m_lastFont < 0) {
        // Fonts are only ever appended, so indexes already stored in texts stay valid.
        m_doc.fonts.append(font);
        m_lastFont = static_cast<int>(m_doc.fonts.size() - 1);
    }
    return m_lastFont;
}

const QFontMetricsF &PageCanvas::metrics(const QFont &font) const
{
    for (const auto &m : m_metrics)
        if (m.first == font)
            return m.second;
    // Appending can move the list's storage: use a returned reference before asking for another
    // font.
    m_metrics.append({font, QFontMetricsF(font, &device())});
    return m_metrics.last().second;
}

qreal PageCanvas::textHeight(const QFont &font) const
{
    // There are 1440 twips to an inch: 100 device units at 600 dpi are 240 twips.
    return metrics(font).height() * 1440.0 / device().logicalDpiY();
}

qreal PageCanvas::textWidth(const QFont &font, const QString &text) const
{
    return metrics(font).horizontalAdvance(text) * 1440.0 / device().logicalDpiX();
}

void PageCanvas::text(const QPointF &topLeft, const QFont &font, const QString &text)
{
    const int f = fontIndex(font);
    m_doc.pages.last().texts.append(PageText{topLeft, f, text});
}

void PageCanvas::line(const QPointF &from, const QPointF &to)
{
    m_doc.pages.last().lines.append(PageLine{from, to});
}

void PageCanvas::newPage()
{
    m_doc.pages.append(PrintedPage());
}

} // namespace ui

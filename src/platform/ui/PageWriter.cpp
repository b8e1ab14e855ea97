/*
 * Keeps a current position and font and passes texts and lines to the canvas. print() leaves the
 * width of its text pending, and currentX() adds it when asked.
 */
#include "PageWriter.h"

#include "PageCanvas.h"

namespace ui {

PageWriter::PageWriter(PageCanvas &canvas) : m_canvas(canvas), m_font(canvas.baseFont()) {}

void PageWriter::setFontSize(qreal points)
{
    m_font.setPointSizeF(points);
}

void PageWriter::setBold(bool on)
{
    m_font.setBold(on);
}

qreal PageWriter::currentX() const
{
    if (!m_pending.isNull()) {
        m_x += m_canvas.textWidth(m_pendingFont, m_pending);
        m_pending = QString();
    }
    return m_x;
}

void PageWriter::setCurrentX(qreal x)
{
    m_x = x;
    m_pending = QString();
}

void PageWriter::print(const QString &text)
{
    const QPointF at(currentX(), m_y);
    m_canvas.text(at, m_font, text);
    // A null string means nothing is pending, so a null text is kept as an empty one.
    m_pending = text.isNull() ? QStringLiteral("") : text;
    // The font may change before the width is measured.
    m_pendingFont = m_font;
}

void PageWriter::endLine()
{
    setCurrentX(0);
    m_y += m_canvas.textHeight(m_font);
}

void PageWriter::line(const QPointF &from, const QPointF &to)
{
    m_canvas.line(from, to);
    setCurrentX(to.x());
    m_y = to.y();
}

} // namespace ui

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

void PageWriter::print(const QString &text)
{
    m_canvas.text(QPointF(currentX, currentY), m_font, text);
    currentX += m_canvas.textWidth(m_font, text);
}

void PageWriter::endLine()
{
    currentX = 0;
    currentY += m_canvas.textHeight(m_font);
}

void PageWriter::line(const QPointF &from, const QPointF &to)
{
    m_canvas.line(from, to);
    currentX = to.x();
    currentY = to.y();
}

} // namespace ui

#pragma once

#include <QFont>
#include <QPointF>
#include <QString>

namespace ui {

class PageCanvas;

// Writes on a canvas the way the old printer object did: from a current position in
// twips, a text placed with its top at the current y. A text printed stays on the line;
// ending the line goes back to the left edge, one height of the current font down.
class PageWriter {
public:
    explicit PageWriter(PageCanvas &canvas);

    qreal currentX = 0;
    qreal currentY = 0;

    void setFontSize(qreal points);
    void setBold(bool on);
    const QFont &font() const { return m_font; }

    void print(const QString &text);
    void endLine();
    // A line from one point to another; the current position moves to its end.
    void line(const QPointF &from, const QPointF &to);

private:
    PageCanvas &m_canvas;
    QFont m_font;
};

} // namespace ui

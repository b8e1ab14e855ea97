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

    qreal currentX() const;
    qreal currentY() const { return m_y; }
    void setCurrentX(qreal x);
    void setCurrentY(qreal y) { m_y = y; }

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
    // The text printed last on the line moves x on only when x is asked for: a list sets x
    // before each field, and measuring every field would cost as much as the rest.
    mutable qreal m_x = 0;
    mutable QString m_pending;
    mutable QFont m_pendingFont;
    qreal m_y = 0;
};

} // namespace ui

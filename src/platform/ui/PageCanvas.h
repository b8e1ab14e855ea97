#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <stdexcept>

namespace ui {

// The printer failed; what was drawn is discarded.
class PrintError : public std::runtime_error {
public:
    explicit PrintError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// What a document draws, in twips from the top left corner of the paper.
struct PageText {
    QPointF at;   // the top left of the text
    int font = 0; // index into the document's fonts
    QString text;
};

struct PageLine {
    QPointF from;
    QPointF to;
};

struct PrintedPage {
    QList<PageText> texts;
    QList<PageLine> lines;
};

struct PrintedDocument {
    QSizeF pageSize; // twips
    QList<QFont> fonts;
    QList<PrintedPage> pages;
};

// A document being drawn for one printer. Nothing reaches the printer before
// endDocument(): a canvas let go without it, or one whose drawing failed, prints nothing.
class PageCanvas {
public:
    PageCanvas(QSizeF pageTwips, QFont baseFont);
    virtual ~PageCanvas() = default;
    PageCanvas(const PageCanvas &) = delete;
    PageCanvas &operator=(const PageCanvas &) = delete;

    QSizeF pageSize() const { return m_doc.pageSize; }
    // The printer's own face, at its own size: where a page's fonts start.
    const QFont &baseFont() const { return m_base; }

    // The height and width of a text in a font on this printer, in twips.
    qreal textHeight(const QFont &font) const;
    qreal textWidth(const QFont &font, const QString &text) const;

    void text(const QPointF &topLeft, const QFont &font, const QString &text);
    void line(const QPointF &from, const QPointF &to);
    // Begins the next page; the first one begins with the document.
    virtual void newPage();
    // Hands the whole document to the printer; throws PrintError when it is refused.
    void endDocument() { release(m_doc); }

    const PrintedDocument &document() const { return m_doc; }

protected:
    // Where texts are measured: the printer itself.
    virtual const QPaintDevice &device() const = 0;
    virtual void release(const PrintedDocument &doc) = 0;

private:
    int fontIndex(const QFont &font);
    const QFontMetricsF &metrics(const QFont &font) const;

    QFont m_base;
    PrintedDocument m_doc;
    int m_lastFont = -1;
    mutable QList<std::pair<QFont, QFontMetricsF>> m_metrics;
};

} // namespace ui

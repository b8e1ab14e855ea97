#pragma once

#include <QString>

class QPlainTextEdit;
class QWidget;

namespace cases {

// The text a record box shows, whatever kind of box it is: a text box, the edit text of
// a combo box, or a box of several lines.
QString boxText(const QWidget *box);
// Puts a text into a record box whole (see ui::putText); a box of several lines takes
// it as stored (showStoredText).
void setBoxText(QWidget *box, const QString &text);

// A box of several lines shows every line end as a plain break; the text goes back to
// the database with the line ends it came with. A text without breaks, and a new one,
// takes CR LF, as the office's stored texts have.
void showStoredText(QPlainTextEdit *box, const QString &stored);
void useOfficeLineEnds(QPlainTextEdit *box);
QString storedText(const QPlainTextEdit *box);
// The selected text with plain line breaks.
QString plainSelection(const QPlainTextEdit *box);
// A text as plain breaks, whatever line ends it came with.
QString plainBreaks(QString text);

// The first n characters, counted as the database counts them (a character outside the
// first plane is one, not two halves).
QString leftCharacters(const QString &text, int n);

} // namespace cases

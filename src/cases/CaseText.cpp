/*
 * Moves text between the record boxes and the form the database stores. Filling a box of several
 * lines leaves a mark on it as a dynamic property, and storedText reads that mark to choose
 * between CR LF and LF. A box never marked gives LF.
 */
#include "CaseText.h"

#include "BoxText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace cases {

namespace {
const char *const kCrLf = "storedWithCrLf";
}

QString boxText(const QWidget *box)
{
    if (auto *c = qobject_cast<const QComboBox *>(box))
        return c->currentText();
    if (auto *e = qobject_cast<const QLineEdit *>(box))
        return e->text();
    if (auto *t = qobject_cast<const QPlainTextEdit *>(box))
        return storedText(t);
    return {};
}

void setBoxText(QWidget *box, const QString &text)
{
    if (auto *c = qobject_cast<QComboBox *>(box)) {
        // A combo box that is not editable has no line edit and is left as it is.
        if (c->lineEdit())
            ui::putText(c->lineEdit(), text);
    } else if (auto *e = qobject_cast<QLineEdit *>(box)) {
        ui::putText(e, text);
    } else if (auto *t = qobject_cast<QPlainTextEdit *>(box)) {
        showStoredText(t, text);
    }
}

void showStoredText(QPlainTextEdit *box, const QString &stored)
{
    // "a\nb" sets the mark to false; "a\r\nb" and "ab" set it to true.
    box->setProperty(kCrLf, stored.contains(QLatin1String("\r\n")) || !stored.contains(QLatin1Char('\n')));
    box->setPlainText(plainBreaks(stored));
}

void useOfficeLineEnds(QPlainTextEdit *box)
{
    box->setProperty(kCrLf, true);
}

QString storedText(const QPlainTextEdit *box)
{
    // The raw text: the plain one would also turn no-break spaces into spaces.
    QString t = box->document()->toRawText();
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    t.replace(QChar::LineSeparator, QLatin1Char('\n'));
    if (box->property(kCrLf).toBool())
        t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

QString plainSelection(const QPlainTextEdit *box)
{
    QString t = box->textCursor().selectedText();
    t.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    t.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return t;
}

QString plainBreaks(QString text)
{
    // The pair goes first: replacing single CRs before it would make two breaks of one CR LF.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString leftCharacters(const QString &text, int n)
{
    qsizetype i = 0;
    // A surrogate pair moves i by 2 but count by 1; a lone half counts as one character. With n =
    // 2, "a", a pair and "b" give i = 1, then 3, and "b" is cut. An n of 0 or less gives an empty
    // text.
    for (int count = 0; i < text.size() && count < n; ++count)
        i += (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    return text.left(i);
}

} // namespace cases

#include "BoxText.h"

#include <QLineEdit>
#include <QValidator>
#include <algorithm>

namespace ui {

namespace {

// Counts characters, not UTF-16 units, and cuts what is over the limit from the text
// just typed or pasted (it ends at the cursor), whole characters only.
class CharacterLimit : public QValidator {
public:
    CharacterLimit(int limit, QObject *parent) : QValidator(parent), m_column(limit), m_limit(limit) {}

    int column() const { return m_column; }
    void setColumn(int size) { m_column = size; }
    int limit() const { return m_limit; }
    void setLimit(int limit) { m_limit = limit; }

    State validate(QString &input, int &pos) const override
    {
        int over = characterCount(input) - m_limit;
        int at = std::clamp(pos, 0, static_cast<int>(input.size()));
        while (over > 0 && at > 0) {
            const int n = at >= 2 && input[at - 1].isLowSurrogate() && input[at - 2].isHighSurrogate() ? 2 : 1;
            input.remove(at - n, n);
            at -= n;
            --over;
        }
        // Nothing typed before the cursor to take back (a text set whole): cut its end.
        while (over > 0 && !input.isEmpty()) {
            const int end = static_cast<int>(input.size());
            const int n = end >= 2 && input[end - 1].isLowSurrogate() && input[end - 2].isHighSurrogate() ? 2 : 1;
            input.chop(n);
            --over;
        }
        pos = std::min(at, static_cast<int>(input.size()));
        return Acceptable;
    }

private:
    int m_column;
    int m_limit;
};

CharacterLimit *limitOf(const QLineEdit *box)
{
    return box ? dynamic_cast<CharacterLimit *>(const_cast<QValidator *>(box->validator())) : nullptr;
}

} // namespace

int characterCount(const QString &text)
{
    int n = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i, ++n)
        if (text[i].isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate())
            ++i;
    return n;
}

void setColumnLimit(QLineEdit *box, int size)
{
    // The toolkit's own limit counts UTF-16 units and would cut a pair: it is left open.
    box->setMaxLength(32767);
    auto *limit = limitOf(box);
    if (!limit) {
        limit = new CharacterLimit(size, box);
        box->setValidator(limit);
    }
    limit->setColumn(size);
    // A text already in the box stays whole.
    limit->setLimit(std::max(size, characterCount(box->text())));
}

int columnLimit(const QLineEdit *box)
{
    const CharacterLimit *limit = limitOf(box);
    return limit ? limit->limit() : 0;
}

bool fitsColumnLimit(const QLineEdit *box, const QString &text)
{
    const int limit = columnLimit(box);
    return limit <= 0 || characterCount(text) <= limit;
}

void putText(QLineEdit *box, const QString &text)
{
    if (CharacterLimit *limit = limitOf(box)) {
        // Widened for a longer text, so that nothing of it is cut; back to the column's
        // size with the next text that fits.
        limit->setLimit(std::max(limit->column(), characterCount(text)));
    } else if (text.size() > box->maxLength()) {
        box->setMaxLength(static_cast<int>(text.size()));
    }
    box->setText(text);
    // As the old runtime's text boxes: a text put in shows from its beginning.
    box->setCursorPosition(0);
}

} // namespace ui

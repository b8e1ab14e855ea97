#include "BoxText.h"

#include <QLineEdit>
#include <QValidator>
#include <algorithm>

namespace ui {

namespace {
const char *const kLimit = "columnLimit";

// The box's length limit counts UTF-16 units: a character outside the first plane typed
// into the last free place would be cut in half. Such a half is refused, with the key.
class WholeCharacters : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c.isHighSurrogate() && i + 1 < input.size() && input.at(i + 1).isLowSurrogate())
                ++i;
            else if (c.isSurrogate())
                return Invalid;
        }
        return Acceptable;
    }
};
} // namespace

void setColumnLimit(QLineEdit *box, int size)
{
    if (!box->validator())
        box->setValidator(new WholeCharacters(box));
    box->setProperty(kLimit, size);
    box->setMaxLength(std::max(size, static_cast<int>(box->text().size())));
}

void putText(QLineEdit *box, const QString &text)
{
    const int length = static_cast<int>(text.size());
    int limit = box->property(kLimit).toInt();
    if (limit <= 0)
        limit = box->maxLength();
    // Widen before the text goes in and narrow after, so that neither step cuts.
    if (length > box->maxLength())
        box->setMaxLength(length);
    box->setText(text);
    box->setMaxLength(std::max(limit, length));
    // As the old runtime's text boxes: a text put in shows from its beginning.
    box->setCursorPosition(0);
}

} // namespace ui

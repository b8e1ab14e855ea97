#include "BoxText.h"

#include <QLineEdit>
#include <algorithm>

namespace ui {

namespace {
const char *const kLimit = "columnLimit";
}

void setColumnLimit(QLineEdit *box, int size)
{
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

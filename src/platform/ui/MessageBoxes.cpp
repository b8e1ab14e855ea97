/*
 * Turns a box style into a title, buttons, default answer and icon, and shows a modal box built
 * from them. The mapping is a plain function that opens no window; show() reads it, fills a
 * QMessageBox, runs it and reduces the result to an Answer.
 */
#include "MessageBoxes.h"

#include "Controls.h"
#include "DialogRunner.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

QString applicationTitle()
{
    return QStringLiteral("Kalvora");
}

BoxLook boxLook(BoxStyle style)
{
    using Icon = BoxLook::Icon;
    switch (style) {
    case BoxStyle::Information:
        return {applicationTitle(), false, Answer::Ok, Icon::None};
    case BoxStyle::Confirmation:
        return {QString(), true, Answer::No, Icon::Critical};
    case BoxStyle::Quit:
        return {QStringLiteral("EXIT"), true, Answer::No, Icon::Critical};
    case BoxStyle::Restore:
        return {applicationTitle(), true, Answer::Yes, Icon::Exclamation};
    case BoxStyle::DateRefusal:
        return {QString(), false, Answer::Ok, Icon::Critical};
    case BoxStyle::ErrorReport:
        return {applicationTitle(), false, Answer::Ok, Icon::None};
    case BoxStyle::PlatformError:
        return {applicationTitle(), false, Answer::Ok, Icon::Critical};
    }
    // Reached only by a value outside the enumeration: an OK box with no title or icon.
    return {};
}

// The label "Start" and the message "not a date" give "Start - not a date".
QString dateRefusalText(const QString &label, const QString &message)
{
    return label + QStringLiteral(" - ") + message;
}

QString errorReportText(const QString &error, const QString &message)
{
    return error + QStringLiteral("\r\n") + message;
}

Answer WidgetMessageBoxes::show(BoxStyle style, const QString &text)
{
    const BoxLook look = boxLook(style);
    QMessageBox box(QApplication::activeWindow());
    setDesignTitle(&box, look.title);
    box.setText(text);
    switch (look.icon) {
    case BoxLook::Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case BoxLook::Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case BoxLook::Icon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    }
    // Escape means No even where Yes is the default: in a Restore box Enter answers Yes and Escape
    // answers No.
    if (look.yesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(look.defaultAnswer == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
    }
    const int r = execOverActiveWindow(box);
    // With a single button there is nothing to decide, so closing the box in another way also
    // counts as Ok.
    if (!look.yesNo)
        return Answer::Ok;
    return r == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

} // namespace ui

#pragma once

#include <QString>

class QWidget;

namespace ui {

// The message box styles every window uses, and the runtime's own error box.
enum class BoxStyle {
    Information,  // OK, no icon, the application's title
    Confirmation, // Yes/No, No the default, critical icon, empty title
    Quit,         // as Confirmation, title "EXIT"
    Restore,      // Yes/No, Yes the default, exclamation icon, the application's title
    DateRefusal,  // OK, critical icon, empty title
    ErrorReport,  // OK, no icon, the application's title
    PlatformError // an error the program cannot go on after: OK, critical icon
};

enum class Answer { Ok, Yes, No };

struct BoxLook {
    QString title;
    bool yesNo = false;
    Answer defaultAnswer = Answer::Ok;
    enum class Icon { None, Critical, Exclamation } icon = Icon::None;
};

BoxLook boxLook(BoxStyle style);

// Texts the two composite styles show.
QString dateRefusalText(const QString &label, const QString &message);
QString errorReportText(const QString &error, const QString &message);

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual Answer show(BoxStyle style, const QString &text) = 0;
};

// Shows real boxes, modal over the active window.
class WidgetMessageBoxes : public MessageBoxes {
public:
    Answer show(BoxStyle style, const QString &text) override;
};

QString applicationTitle();

} // namespace ui

#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace ui {

// Checks that run before the focus leaves a box of a window and can keep it there. Qt
// moves the focus first and tells afterwards, so what would move it is looked at before
// it is delivered: Tab and Shift+Tab in the box, a mouse press on anything else of the
// window that takes the focus on a click. A refusal swallows the key or the click (a
// click on a button then does not press it). A focus change that comes another way (a
// shortcut, the program itself) is checked once it has happened, and a refusal brings
// the focus back.
class FocusVeto : public QObject {
    Q_OBJECT
public:
    explicit FocusVeto(QWidget *window);

    // mayLeave runs once for each leaving of the box; false keeps the focus there.
    void guard(QWidget *box, std::function<bool()> mayLeave);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QWidget *guardedFocus() const;
    bool inWindow(const QObject *o) const;
    bool check(QWidget *box);
    void checkAfterLeaving(QWidget *box);

    QWidget *m_window;
    QHash<QWidget *, std::function<bool()>> m_checks;
    QPointer<QWidget> m_passed; // checked for the leaving under way
    QPointer<QWidget> m_left;   // left without a check yet
    bool m_checking = false;
    ulong m_lastPress = 0;
};

} // namespace ui

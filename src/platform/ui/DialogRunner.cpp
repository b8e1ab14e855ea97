/*
 * Runs a modal dialog, then reactivates the previously active window if it still exists, is
 * visible and has not become active again by itself.
 */
#include "DialogRunner.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>

namespace ui {

int DialogRunner::run(QDialog &dialog)
{
    return execOverActiveWindow(dialog);
}

int execOverActiveWindow(QDialog &dialog)
{
    const QPointer<QWidget> over = QApplication::activeWindow();
    const int r = dialog.exec();
    if (over && over != &dialog && over->isVisible() && QApplication::activeWindow() != over)
        over->activateWindow();
    return r;
}

} // namespace ui

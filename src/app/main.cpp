/*
 * Starts the program: it sets up Qt, builds the services core::Program works through, registers
 * the case and register windows with the frame, shows the main menu and enters the event loop.
 */
#include "Alap.h"
#include "Application.h"
#include "CasesWindows.h"
#include "Felir.h"
#include "Frame.h"
#include "Program.h"
#include "RegistersWindows.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::setUpApplication();

    // Declared before program, which is given their addresses, so that they are destroyed after
    // it.
    ui::WidgetMessageBoxes boxes;
    ui::DialogRunner dialogs;
    io::Clock clock;
    ui::DialogProgress progress;
    ui::WidgetFileDialogs files;
    ui::SystemPrinters printers(dialogs);
    core::Program program(QCoreApplication::applicationDirPath(),
                          core::Services{&boxes, &dialogs, &clock, &progress, &files, &printers});

    core::Frame frame(program);
    cases::registerWindows(frame);
    registers::registerWindows(frame);
    // Without a window manager (a bare X server) maximizing does nothing: take the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        frame.setGeometry(screen->availableGeometry());
    frame.showMaximized();
    if (!frame.showMainMenu())
        return frame.exitCode();
    // A frame finished before the event loop starts gives its exit code directly.
    if (frame.finished())
        return frame.exitCode();
    return app.exec();
}

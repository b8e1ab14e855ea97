#include "DatabaseOpen.h"
#include "Frame.h"
#include "Program.h"

#include <QApplication>
#include <QGuiApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kalvora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kalvora"));

    ui::WidgetMessageBoxes boxes;
    ui::DialogRunner dialogs;
    io::Clock clock;
    core::Program program(QCoreApplication::applicationDirPath(), core::Services{&boxes, &dialogs, &clock});

    core::Frame frame(program);
    frame.showMaximized();
    try {
        if (core::adatmegnyit(program) == core::OpenResult::ProgramEnds)
            return 0;
    } catch (const db::DbError &e) {
        boxes.show(ui::BoxStyle::PlatformError, QStringLiteral("Run-time error '%1':\n\n%2").arg(e.number()).arg(e.text()));
        return 1;
    }
    return app.exec();
}

#include "DialogRunner.h"

#include <QDialog>

namespace ui {

int DialogRunner::run(QDialog &dialog)
{
    return dialog.exec();
}

} // namespace ui

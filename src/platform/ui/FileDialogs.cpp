/*
 * Shows Qt's file dialog for an open or save request and gives back one path, after turning the
 * older filter form into Qt's.
 */
#include "FileDialogs.h"

#include "DialogRunner.h"

#include <QFileDialog>
#include <QStringList>

namespace ui {

QString nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Takes text and pattern in pairs; an odd last part is dropped. "Backup files (*.bck) |*.bck|"
    // splits into three parts, and the empty third has no partner. "Text|*.txt" becomes "Text
    // (*.txt)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString text = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        if (pattern.isEmpty())
            continue;
        // Qt takes the patterns from the parentheses of the text.
        out << (text.endsWith(QLatin1Char('(') + pattern + QLatin1Char(')'))
                    ? text
                    : QStringLiteral("%1 (%2)").arg(text, pattern).trimmed());
    }
    return out.join(QStringLiteral(";;"));
}

QString WidgetFileDialogs::choose(QWidget *parent, const FileRequest &request)
{
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("Dialog"));
    const bool save = request.kind == FileRequest::Kind::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // With this option the dialog accepts an existing save target without asking.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilter(nameFilters(request.filter));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (execOverActiveWindow(dialog) != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace ui

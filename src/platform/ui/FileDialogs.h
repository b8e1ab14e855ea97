#pragma once

#include <QString>

class QWidget;

namespace ui {

// What the common file dialog is asked: an open or a save dialog, the name it starts with
// and its filter in the older runtime's form ("Backup files (*.bck) |*.bck|").
struct FileRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString fileName;
    QString filter;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The full path chosen; empty when the dialog was cancelled.
    virtual QString choose(QWidget *parent, const FileRequest &request) = 0;
};

// The filter in Qt's form: "Backup files (*.bck)"; pairs become entries joined by ";;".
QString nameFilters(const QString &filter);

// Shows the real dialog. No default suffix, and no question before an existing file is
// chosen as a save target: the caller replaces it as the old dialog let it.
class WidgetFileDialogs : public FileDialogs {
public:
    QString choose(QWidget *parent, const FileRequest &request) override;
};

} // namespace ui

#pragma once

#include "Form.h"

class QComboBox;
class QFileSystemModel;
class QListWidget;
class QPushButton;
class QLabel;
class QTreeView;

namespace core {

class Program;

// The folder chooser: the user points at the folder that holds the database, and
// the settings file beside the program is written to name it.
class Dataeler : public ui::DialogForm {
    Q_OBJECT
public:
    explicit Dataeler(Program &program, QWidget *parent = nullptr);

    QString folder() const { return m_folder; }
    void setFolder(const QString &path); // as a choice in the folder list
    void setDrive(const QString &root);  // as a choice in the drive list

private:
    void showFiles();
    void writeSettings();

    Program &m_program;
    QString m_folder;
    QLabel *m_sz1;
    QComboBox *m_drive;
    QTreeView *m_dir;
    QFileSystemModel *m_model;
    QListWidget *m_file;
    QPushButton *m_ok;
};

} // namespace core

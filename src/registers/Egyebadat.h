#pragma once

#include "DbError.h"
#include "Form.h"
#include "RowSnapshot.h"

#include <QPointer>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace core {
class Frame;
class Program;
} // namespace core

namespace registers {

// The lookup-list editor: countries, case types or lawyers by its mode (hivo). Modal from
// the main menu ("1", "2", "3"); from the case window's "+" ("11", "12", "21", "31") it
// runs beside the case window and hands the value added back into the case window's box.
class Egyebadat : public ui::DialogForm {
    Q_OBJECT
public:
    Egyebadat(core::Program &program, core::Frame &frame, QWidget *parent = nullptr);

    QString hivo() const;
    // The mode is set before the window is shown: its activation builds the list for it.
    void setHivo(const QString &mode);
    // The case window asks again while the editor is open: the editor turns to the new
    // mode, and a value added for the other box is not handed back.
    void reaim(const QString &mode);

    void feltolt();

    // How the frame opens it: modal in the main menu's modes; beside the case window in
    // the others, one editor at a time (the one open there is kept in beside).
    static void open(core::Program &program, core::Frame &frame, const QString &mode, QPointer<Egyebadat> &beside);

protected:
    void activate() override;
    void unload() override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    struct Mode {
        QString table;
        QString field;
        QString handBackBox; // empty in the main menu's modes
    };
    static Mode modeOf(const QString &hivo);

    void design();
    void build();
    void choose(int row);
    void add();
    void modify();
    void saveRename();
    bool rename(const QString &value);
    static bool changedElsewhere(const db::DbError &e);
    void remove();
    void closeWindow();
    void leave(bool handBack);
    void idleButtons();
    void showError(const db::DbError &e);

    core::Program &m_program;
    core::Frame &m_frame;
    Mode m_mode;

    QListWidget *m_adatlst = nullptr;
    QLineEdit *m_ujadat = nullptr;
    QLineEdit *m_ujadatom = nullptr;
    QLineEdit *m_hivo = nullptr;
    QPushButton *m_add = nullptr;    // g1
    QPushButton *m_delete = nullptr; // g2
    QPushButton *m_close = nullptr;  // g3
    QPushButton *m_modify = nullptr; // g4
    QPushButton *m_save = nullptr;   // g5

    int m_jelzo = -1;  // the chosen item's row in the list
    QString m_chosen;  // its text: the value a rename or a delete acts on
    QString m_renamed; // the value a pending rename changes
    db::RowSnapshot m_shown;
    bool m_leaving = false;
};

} // namespace registers

#pragma once

#include "DbError.h"
#include "Form.h"
#include "Recordset.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace core {

class Program;

// The parameters window, modal: the start language, the modem's port and dial prefix,
// tone or pulse dialling and the login at start, all in the one settings row.
class Param : public ui::DialogForm {
    Q_OBJECT
public:
    explicit Param(Program &program, QWidget *parent = nullptr);

    // Fills the language list from the languages table.
    void feltolt();

protected:
    void activate() override;
    void unload() override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void design();
    void showRow();
    void readShown();
    void leaveLanguage();
    bool bezar();
    db::Recordset *editedRow();
    bool saveRow(const std::function<void(db::Recordset &)> &set);

    Program &m_program;

    QComboBox *m_nyelve = nullptr;
    QLineEdit *m_alapnyelv = nullptr;
    QLineEdit *m_modemport = nullptr;
    QLineEdit *m_elotag = nullptr;
    QGroupBox *m_tonepulse = nullptr;
    QRadioButton *m_tone = nullptr;  // g1
    QRadioButton *m_pulse = nullptr; // g2
    QCheckBox *m_login = nullptr;    // g3
    QLineEdit *m_utolsoment = nullptr;
    QLineEdit *m_verzio = nullptr;
    QPushButton *m_close = nullptr; // g5

    db::Recordset m_felhtbl;
    db::Recordset m_nyelvrst;
    db::Recordset m_parameterek; // the settings row itself, when it names no language
    db::RowSnapshot m_shown;      // the settings row as the window shows it
};

} // namespace core

#pragma once

#include "Form.h"
#include "DbError.h"
#include "Recordset.h"

#include <QList>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace core {

class LockableComboBox;
class Program;

// The user administration window, modal: keeps the users, their passwords, languages,
// default lawyers and twelve rights.
class Users : public ui::DialogForm {
    Q_OBJECT
public:
    explicit Users(Program &program, QWidget *parent = nullptr);

    // The list and the boxes are filled anew from the database.
    void feltolt();

protected:
    void activate() override;
    void unload() override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void design();
    void choose(int position);
    void newUser();
    void modify();
    void save();
    void remove();
    void closeWindow();
    bool granted(int right);
    void emptyBoxes();
    void lockBoxes(bool locked);
    void setIdleButtons(bool idle);
    QString rightsString() const;
    void chooseLanguage();
    void showError(const db::DbError &e, const QString &operation);

    Program &m_program;

    QListWidget *m_adatlst = nullptr;
    QLineEdit *m_felhnev = nullptr;
    QLineEdit *m_loginnev = nullptr;
    QLineEdit *m_jelszo = nullptr;
    LockableComboBox *m_nyelve = nullptr;
    QLineEdit *m_felhnyelv = nullptr;
    LockableComboBox *m_alapugyved = nullptr;
    QList<QCheckBox *> m_jog;
    QPushButton *m_new = nullptr;    // g1
    QPushButton *m_modify = nullptr; // g2
    QPushButton *m_save = nullptr;   // g3
    QPushButton *m_delete = nullptr; // g4
    QPushButton *m_close = nullptr;  // g5

    int m_jelzo = -1;  // the chosen user's position in the list; -1 when none is chosen
    int m_funkcio = 0; // 0 nothing pending, 1 new user, 2 modify the chosen user
    db::Recordset m_orszrst;
    db::RowSnapshot m_shown; // the chosen user as the boxes show it
    db::Recordset m_nyelvrst;
    db::Recordset m_felhtbl;
};

} // namespace core

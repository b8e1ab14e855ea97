#pragma once

#include "Form.h"

#include <QVariant>
#include <optional>

class QLineEdit;

namespace core {

class Alap;
class Program;

// The login window, modal over the main menu. Opening it logs the current user out.
class Login : public ui::DialogForm {
    Q_OBJECT
public:
    Login(Program &program, Alap *menu, QWidget *parent = nullptr);

protected:
    void activate() override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    struct UserRow {
        qint64 rowid = 0;
        QString felhnev, jelszo, felhjog, alapugyv;
        QVariant felhnyelv;
    };
    void design();
    std::optional<UserRow> lookUpName();
    void unknownName();
    void passwordTest();
    void loggedIn(const UserRow &row);
    void storeHashed(const UserRow &row, const QString &password);

    Program &m_program;
    Alap *m_menu;
    QLineEdit *m_login1 = nullptr;
    QLineEdit *m_login2 = nullptr;
};

} // namespace core

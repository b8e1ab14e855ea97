#pragma once

#include "DbError.h"
#include "Form.h"
#include "Query.h"
#include "RowSnapshot.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace core {
class Program;
}

namespace db {
class QueryModel;
}

namespace registers {

// The postal-code register, modal: a country's postal codes with their places, kept through
// the two boxes under the grid.
class Irszam : public ui::DialogForm {
    Q_OBJECT
public:
    explicit Irszam(core::Program &program, QWidget *parent = nullptr);

    // Fills the country list.
    void feltolt();
    // Lays out the grid's columns.
    void gridoszlopok();

    db::QueryModel *gridModel() const { return m_model; }

protected:
    void activate() override;
    void unload() override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void design();
    void chooseCountry();
    void chooseRow(int row);
    void forgetRow();
    void newCode();
    void modify();
    void save();
    bool write();
    void remove();
    void closeWindow();
    void lockBoxes(bool locked);
    void setIdleButtons(bool idle);
    void showError(const db::DbError &e);

    core::Program &m_program;

    QListWidget *m_orszlst = nullptr;
    QTableView *m_grid = nullptr; // DataGrid2
    db::QueryModel *m_model = nullptr;
    QLineEdit *m_irsz = nullptr;
    QLineEdit *m_hely = nullptr;
    QLineEdit *m_orszag = nullptr;
    QPushButton *m_new = nullptr;    // g1
    QPushButton *m_modify = nullptr; // g2
    QPushButton *m_save = nullptr;   // g3
    QPushButton *m_delete = nullptr; // g4
    QPushButton *m_close = nullptr;  // g5

    int m_funkcio = 0; // 0 nothing pending, 1 new postal code, 2 modify the chosen row
    db::Query m_sqlstr;
    QVariant m_sorsz;       // irszsorszam of the row chosen in the current list; none when invalid
    db::RowSnapshot m_shown; // that row as it was shown
};

} // namespace registers

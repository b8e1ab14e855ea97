#pragma once

#include "Form.h"
#include "RowSnapshot.h"

#include <QList>
#include <QMap>
#include <QVariant>
#include <optional>

class QLineEdit;
class QListWidget;
class QModelIndex;
class QPushButton;
class QTableView;

namespace core {
class Frame;
class LockableComboBox;
class Program;
} // namespace core

namespace db {
class DbError;
class QueryModel;
} // namespace db

namespace registers {

// The partners register: a grid of every partner by name above the boxes of one partner.
// The main menu hides while it is loaded; every unload shows the menu again.
class Partnerek : public ui::Form {
    Q_OBJECT
public:
    Partnerek(core::Program &program, core::Frame &frame);

    // Starts a new partner (also "Új").
    void ujugyfel();
    // Lays the grid's columns out, headed with the label boxes' texts as they stand.
    void gridoszlopok();

    // The pending edit: empty until the first one, "1" new, "2" modify.
    QString hivo() const;

protected:
    void load() override;
    void activate() override;
    void unload() override;
    bool event(QEvent *e) override;

private:
    void design();
    void limitBoxes();

    void choose(const QModelIndex &index);
    void modosit();
    void ment();
    void torol();
    void bezar();
    void refreshGrid();

    void showPartner(const db::RowSnapshot &row);
    QMap<QString, QVariant> boxValues() const;
    void emptyBoxes();
    void setBoxesLocked(bool locked);
    void setEditing(bool editing);
    void showError(const db::DbError &e);

    core::Program &m_program;
    core::Frame &m_frame;
    // Adodc1: the grid's query.
    db::QueryModel *m_adodc1 = nullptr;
    // The partner as the window read it: saves and deletes go only over that.
    db::RowSnapshot m_shown;
    std::optional<int> m_modositott;

    QTableView *m_grid = nullptr;
    QLineEdit *m_ukod, *m_hivo, *m_nev1, *m_nev2, *m_irsz, *m_hely, *m_utca, *m_tel1, *m_tel2, *m_fax, *m_email;
    core::LockableComboBox *m_orszag;
    QListWidget *m_helylista1;
    QPushButton *m_g3, *m_g4, *m_g5, *m_g6, *m_g7, *m_Tg1, *m_Tg2, *m_em1;
    // Each text box of the table with its column; the country box is apart.
    QList<QPair<QString, QLineEdit *>> m_columns;
};

} // namespace registers

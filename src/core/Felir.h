#pragma once

#include "Form.h"

class QPushButton;
class QTableView;

namespace db {
class Database;
class DbError;
class QueryModel;
} // namespace db

namespace core {

class Program;

// The caption-table window: every row and column of the caption table, editable.
// Never captioned: it always shows its design texts.
class Felir : public ui::Form {
    Q_OBJECT
public:
    explicit Felir(Program &program, QWidget *parent = nullptr);

    QTableView *grid() const { return m_grid; }
    db::QueryModel *model() const { return m_model; }

protected:
    void load() override;
    void activate() override;
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void connectGrid(db::Database *d);
    bool boundToOpenDatabase();
    bool writeBack();
    void writeFailed(const db::DbError &e);
    void bezar();

    Program &m_program;
    QTableView *m_grid = nullptr;
    QPushButton *m_close = nullptr;
    db::QueryModel *m_model = nullptr; // felirrst
    quint64 m_generation = 0; // of the connection the model was bound to; a reopen binds it anew
};

} // namespace core

#pragma once

#include "Form.h"
#include "GridLayout.h"
#include "Query.h"

#include <QList>

class QLineEdit;
class QTableView;

namespace core {
class Frame;
class Program;
} // namespace core

namespace db {
class QueryModel;
}

namespace cases {

// The search hub: lists the clients (mode "1") or the cases (mode "2"), narrows the
// list by prefixes and opens the chosen row in its record window.
class Keres : public ui::Form {
    Q_OBJECT
public:
    Keres(core::Program &program, core::Frame &frame);

    // The record source of the grid as it stands: what a record window opens its
    // recordset on, with its bound values.
    db::Query forrasQuery() const { return m_sqlstr; }
    // The key of the row chosen last (hidden box ksorsz).
    QString ksorsz() const;

    // The search: the list narrowed by the five prefix boxes.
    void szukites();
    // The list mode of tipus: clients (1) or cases (any other value).
    bool clientMode() const;

protected:
    void load() override;
    void activate() override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void design();
    void runList(const db::Query &q);
    void openCurrent();
    void newRecord();
    void closeHub();
    QList<ui::GridColumn> columns() const;
    QLineEdit *box(const QString &name) const;

    core::Program &m_program;
    core::Frame &m_frame;
    db::Query m_sqlstr;
    db::QueryModel *m_forras = nullptr;
    QTableView *m_grid = nullptr;
    QList<QLineEdit *> m_ker;
};

} // namespace cases

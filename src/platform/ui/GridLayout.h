#pragma once

#include <QList>
#include <QString>

class QTableView;
class QWidget;

namespace db {
class QueryModel;
}

namespace ui {

// One visible column of a grid: the query's field (exact letter case), the label box
// whose text is its heading, and its width in twips.
struct GridColumn {
    QString field;
    QString labelBox;
    int widthTwips = 0;
};

// Shows the named columns with their headings and widths and hides every other one;
// the visible columns keep the query's order.
void applyColumnLayout(QTableView *grid, db::QueryModel *model, const QList<GridColumn> &columns, QWidget *window);

// A grid that only shows a list: whole rows are chosen, one at a time, and each row is
// one line of text high.
QTableView *listGrid(QWidget *parent, const QString &name);

// Binds a grid to its model; an edited row is written back when the user leaves it.
void bindGrid(QTableView *grid, db::QueryModel *model);

} // namespace ui

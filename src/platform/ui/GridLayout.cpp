/*
 * Sets up table views over a query model. A grid comes from listGrid() or elsewhere, bindGrid()
 * gives it the model, and applyColumnLayout() then shapes the columns, which exist only once the
 * model is set.
 */
#include "GridLayout.h"

#include "Form.h"
#include "QueryModel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace ui {

void applyColumnLayout(QTableView *grid, db::QueryModel *model, const QList<GridColumn> &columns, QWidget *window)
{
    const QStringList &fields = model->fieldNames();
    for (int c = 0; c < fields.size(); ++c) {
        const GridColumn *spec = nullptr;
        // The search runs to the end, so when two entries name the same field the later one wins.
        for (const GridColumn &g : columns)
            if (g.field == fields[c])
                spec = &g;
        if (!spec) {
            grid->setColumnHidden(c, true);
            continue;
        }
        grid->setColumnHidden(c, false);
        // Without a label box in the window the column keeps the heading the model already had.
        if (QWidget *label = control(window, spec->labelBox))
            model->setHeaderData(c, Qt::Horizontal, controlText(label));
        grid->setColumnWidth(c, twipsToPixelsX(spec->widthTwips, grid));
    }
}

QTableView *listGrid(QWidget *parent, const QString &name)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    return grid;
}

void bindGrid(QTableView *grid, db::QueryModel *model)
{
    grid->setModel(model);
    // This must follow setModel(), which gives the view a new selection model. The first row
    // chosen has no valid previous row, so nothing is submitted then.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, model,
                     [model](const QModelIndex &current, const QModelIndex &previous) {
                         if (previous.isValid() && previous.row() != current.row())
                             model->submitRow(previous.row());
                     });
}

} // namespace ui

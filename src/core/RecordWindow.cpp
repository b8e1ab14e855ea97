#include "RecordWindow.h"

#include "BoxText.h"
#include "DatabaseErrors.h"
#include "Form.h"
#include "Program.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScreen>

namespace core {

void refillCountries(Program &program, QComboBox *box)
{
    const QString shown = box->currentText();
    box->clear();
    try {
        if (db::Database *d = program.database()) {
            const db::Database::Rows rows = d->select(db::Query(QStringLiteral("select orszagnev from Orszagok order by orszagnev")));
            for (const QVariantList &row : rows.rows)
                box->addItem(row.value(0).isNull() ? QString() : row.value(0).toString());
        }
    } catch (const db::DbError &e) {
        QWidget *form = box->parentWidget();
        while (form && !dynamic_cast<ui::FormHooks *>(form))
            form = form->parentWidget();
        showDbError(program, e, {form, QStringLiteral("Activate")});
    }
    // Filling chose the first entry; the box shows what it showed before, no entry chosen.
    box->setCurrentIndex(-1);
    if (box->lineEdit())
        ui::putText(box->lineEdit(), shown);
}

void limitToColumns(Program &program, const QString &table, const QList<QPair<QString, QLineEdit *>> &boxes)
{
    QList<db::ColumnDef> defs;
    if (db::Database *d = program.database()) {
        try {
            defs = d->columns(table);
        } catch (const db::DbError &) {
            // No table to read: the boxes keep the toolkit's limit and the save reports it.
        }
    }
    for (const auto &[column, target] : boxes) {
        for (const db::ColumnDef &c : defs) {
            if (c.name.compare(column, Qt::CaseInsensitive) == 0 && c.kind == db::ColumnKind::Text && c.size > 0)
                ui::setColumnLimit(target, c.size);
        }
    }
}

void placeAboveMiddle(QWidget *form, double heightDivisor)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    QWidget *moved = sub ? static_cast<QWidget *>(sub) : form;
    if (sub && sub->size() != form->size())
        sub->resize(form->size());
    // By the screen's size, as designed, whatever the size of the frame's area.
    const QScreen *s = form->screen();
    const QSize screen = s ? s->geometry().size() : QSize(1024, 768);
    const int top = qRound(screen.height() / 2.0 - moved->height() / heightDivisor);
    const int left = qRound(screen.width() / 2.0 - moved->width() / 2.0);
    // Not above or left of the area: a window without a title bar could not be moved back.
    moved->move(std::max(0, left), std::max(0, top));
}

} // namespace core

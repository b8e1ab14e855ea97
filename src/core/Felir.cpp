#include "Felir.h"

#include "DatabaseErrors.h"
#include "GridLayout.h"
#include "Program.h"
#include "QueryModel.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace core {

namespace {

const quint32 kTeal = 0x808000;
const quint32 kCyan = 0xFFFF00;

// Escape outside a cell's editor takes back the current row's unwritten changes, as the
// data grid always did; that is the way out of a row the database refuses.
class CaptionGrid : public QTableView {
public:
    using QTableView::QTableView;

    // Puts what the open cell editor holds into the model, as leaving the cell would.
    void commitEditor()
    {
        if (state() != EditingState)
            return;
        if (QWidget *editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Escape && state() != EditingState) {
            if (auto *m = qobject_cast<db::QueryModel *>(model()); m && currentIndex().isValid())
                m->revertRow(currentIndex().row());
            e->accept();
            return;
        }
        QTableView::keyPressEvent(e);
    }
};

// A cell opened and left unchanged writes nothing, so a Null caption stays Null (the
// window keeps its design text) instead of becoming an empty text that blanks it.
class CaptionDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QByteArray property = editor->metaObject()->userProperty().name();
        if (editor->property(property.constData()).toString() == index.data(Qt::EditRole).toString())
            return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

} // namespace

Felir::Felir(Program &program, QWidget *parent) : ui::Form(QStringLiteral("felir"), parent), m_program(program)
{
    setWindowTitle(QStringLiteral("Feliratok"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::bgr(kTeal));
    setPalette(pal);

    auto *title = new QLineEdit(QStringLiteral("Feliratok"), this);
    title->setObjectName(QStringLiteral("sz1"));
    title->setReadOnly(true);
    title->setFrame(false);
    title->setFocusPolicy(Qt::NoFocus);
    title->setContextMenuPolicy(Qt::NoContextMenu);
    title->setAlignment(Qt::AlignCenter);
    QFont big = title->font();
    big.setPointSizeF(15.75);
    big.setBold(true);
    title->setFont(big);
    QPalette tp = title->palette();
    tp.setColor(QPalette::Base, ui::bgr(kTeal));
    tp.setColor(QPalette::Text, ui::bgr(kCyan));
    title->setPalette(tp);

    m_grid = new CaptionGrid(this);
    m_grid->setObjectName(QStringLiteral("DataGrid1"));
    m_grid->setItemDelegate(new CaptionDelegate(m_grid));

    m_close = new QPushButton(QStringLiteral("Bezár"), this);
    m_close->setObjectName(QStringLiteral("g1"));
    connect(m_close, &QPushButton::clicked, this, &Felir::bezar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_grid, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);
    setTabOrder(m_grid, m_close);
}

bool Felir::event(QEvent *e)
{
    // A fixed window with a title bar and a close box, once the frame has taken it in.
    if (e->type() == QEvent::ParentChange) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
        }
    }
    return ui::Form::event(e);
}

void Felir::load()
{
    m_grid->setFocus();
    // The frame places a new window where it overlaps the others least, which may be past
    // its edge; once placed, the window stands centred in the frame instead.
    QTimer::singleShot(0, this, [this] {
        auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
        if (!sub || !sub->mdiArea())
            return;
        const QSize room = sub->mdiArea()->viewport()->size();
        sub->move(qMax(0, (room.width() - sub->width()) / 2), qMax(0, (room.height() - sub->height()) / 2));
    });
}

void Felir::activate()
{
    db::Database *d = m_program.database();
    if (!d)
        return;
    if (!boundToOpenDatabase())
        connectGrid(d);
    else if (!writeBack())
        return; // reading the table again would throw away the row the user is to correct

    const QModelIndex current = m_grid->currentIndex();
    const int across = m_grid->horizontalScrollBar()->value();
    const int down = m_grid->verticalScrollBar()->value();
    try {
        m_model->setQuery(db::Query(QStringLiteral("select * from felirat")));
    } catch (const db::DbError &e) {
        writeFailed(e);
        return;
    }
    // Read again, the grid stays where the user left it.
    if (current.isValid() && current.row() < m_model->rowCount() && current.column() < m_model->columnCount())
        m_grid->setCurrentIndex(m_model->index(current.row(), current.column()));
    m_grid->horizontalScrollBar()->setValue(across);
    m_grid->verticalScrollBar()->setValue(down);
}

void Felir::connectGrid(db::Database *d)
{
    db::QueryModel *old = m_model;
    auto *model = new db::QueryModel(d, this);
    model->setObjectName(QStringLiteral("felirrst"));
    model->setWriteTarget(QStringLiteral("felirat"), QStringLiteral("felirkod"));
    // Every cell can be changed, the key too.
    model->setKeyEditable(true);
    connect(model, &db::QueryModel::writeFailed, this, &Felir::writeFailed);
    m_model = model;
    m_generation = d->generation();
    ui::bindGrid(m_grid, model);
    // Runs after the grid's own write of the row left: a row it could not write is taken up again.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                if (!previous.isValid() || previous.row() == current.row() || !m_model ||
                    !m_model->hasPendingEdit(previous.row()))
                    return;
                const int row = previous.row();
                const int column = current.isValid() ? current.column() : previous.column();
                QTimer::singleShot(0, this, [this, row, column] {
                    if (m_model && m_model->hasPendingEdit(row))
                        m_grid->setCurrentIndex(m_model->index(row, column));
                });
            });
    if (old)
        old->deleteLater();
}

bool Felir::boundToOpenDatabase()
{
    const db::Database *d = m_program.database();
    return m_model && d && d->generation() == m_generation;
}

bool Felir::writeBack()
{
    static_cast<CaptionGrid *>(m_grid)->commitEditor();
    // A model over a database the program has since opened anew has nowhere to write.
    if (!boundToOpenDatabase())
        return true;
    if (m_model->submitAll())
        return true;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->hasPendingEdit(row)) {
            const int column = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : 0;
            m_grid->setCurrentIndex(m_model->index(row, column));
            break;
        }
    }
    return false;
}

void Felir::writeFailed(const db::DbError &e)
{
    // The grid's headings are the columns' own names.
    ErrorPlace place{this, QStringLiteral("DataGrid1")};
    place.namedByColumn = true;
    showDbError(m_program, e, place);
}

void Felir::closeEvent(QCloseEvent *e)
{
    // A row the database refuses stays in the grid, and the window with it.
    if (!discarding() && !writeBack()) {
        e->ignore();
        return;
    }
    ui::Form::closeEvent(e);
}

void Felir::bezar()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    QMdiArea *area = sub ? sub->mdiArea() : nullptr;
    if (!(sub ? sub->close() : close()))
        return;
    if (!area)
        return;
    for (QMdiSubWindow *w : area->subWindowList()) {
        if (w->widget() && w->widget()->objectName() == QLatin1String("Alap")) {
            w->show();
            area->setActiveSubWindow(w);
        }
    }
}

} // namespace core

/*
 * Runs the search hub, where the hidden box tipus chooses between clients and cases, and that
 * choice drives the query, the columns, the colour and the record window that opens. Activation
 * clears the prefix boxes and runs the full list; a search builds its conditions from the boxes
 * with bound values. Both store the query in m_sqlstr before running it, because the printing and
 * the record windows take the list from there. Opening a row first puts its key into ksorsz, then
 * turns to the record window. The mode is read afresh at each use, so it must be in tipus before
 * activation.
 */
#include "Keres.h"

#include "Captions.h"
#include "DatabaseErrors.h"
#include "Frame.h"
#include "ListPrint.h"
#include "Program.h"
#include "QueryModel.h"
#include "DateEntry.h"
#include "RecordWindow.h"
#include "Ugyek.h"
#include "Ugyfelek.h"
#include "kalvora_sqlite.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>

namespace cases {

namespace {

// Keep ukod first here and ugyszam first in the case query: openCurrent takes column 0 as the key.
// Both texts stop before WHERE, so that szukites can put its conditions between them and the
// order.
const QString kClientColumns = QStringLiteral(
    "SELECT ukod, unev1, unev2, uorszag, uirsz, uhely, uutca, utel1, utel2, ufax, uemail, ucegprivat, uanyja, "
    "uszemszam, uadoszam, ucegszam FROM Ugyfelek");
const QString kClientOrder = QStringLiteral(" ORDER BY unev1");
const QString kCaseColumns = QStringLiteral(
    "SELECT ugyszam, unev1, ugytipus,  ugyved, kezdet, zaras, ugyfelkod, megjegyzes, ellnev, ellorszag, ellhely, "
    "ellutca, ellirsz, ellugyvorsz, elltelefon, ellugyvnev, ellugyvhely, ellugyvutca, ellugyvirsz, ellugyvorsz, "
    "ellugyvtel1, ellugyvtel2, ellugyvfax, ellugyvemail, feljegyzes FROM ugyek INNER JOIN ugyfelek ON "
    "ugyek.ugyfelkod = ugyfelek.ukod");
// Sorts by the number val reads from the case number, then by the text where those numbers are
// equal. SQLite has no val of its own: the connection must have it registered before a case list
// runs.
const QString kCaseOrder = QStringLiteral(" ORDER BY val(ugyek.ugyszam), ugyek.ugyszam");
// The unfiltered lists run as these texts stand.
const QString kCaseList = kCaseColumns + QStringLiteral("  ORDER BY  val(ugyek.ugyszam), ugyek.ugyszam;");

// Design colours are written blue-green-red.
QColor bgr(quint32 v)
{
    // The lowest byte is red: 0x0080FF gives red 255, green 128, blue 0, the orange of the client
    // list, and 0xC0C000 gives red 0, green 192, blue 192 for the cases.
    return QColor(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff);
}

QString trimBlanks(const QString &s)
{
    // Takes off blanks alone; QString::trimmed() would also remove tabs and line breaks.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' '))
        ++b;
    while (e > b && s[e - 1] == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

// The start-date box as the case search compares it: a closing "." or "/" is dropped,
// and only the lengths of "yyyy", "yyyy.mm" and "yyyy.mm.dd" make a condition.
QString startDatePrefix(QString t)
{
    // "2024.05." has 8 characters, loses its point and is compared as the 7 of "2024.05"; "2024.5"
    // has 6 and makes no condition. A lone "." is too short to be cut and falls out by its length.
    if (t.size() > 1 && (t.endsWith(QLatin1Char('.')) || t.endsWith(QLatin1Char('/'))))
        t = trimBlanks(t.chopped(1));
    if (t.size() != 4 && t.size() != 7 && t.size() != 10)
        return {};
    return t;
}

// The first L characters of the column equal the text; the database's comparison
// ignores letter case, and a Null column never matches. SQLite counts characters
// as code points.
void addPrefix(QStringList &where, QVariantList &params, const QString &column, const QString &text)
{
    where << QStringLiteral("substr(%1, 1, ?) = ? COLLATE HU").arg(column);
    // Bound in the order of the two question marks, length first. QString::size() would count a
    // character outside the first plane as two, while substr counts one. An empty text gives
    // length 0 and compares '' with '', which holds for any value but Null.
    params << static_cast<qlonglong>(text.toUcs4().size()) << text;
}

double numericValue(const QString &text)
{
    const QByteArray u = text.toUtf8();
    return kalvora_val(u.constData(), static_cast<int>(u.size()));
}

} // namespace

Keres::Keres(core::Program &program, core::Frame &frame)
    : ui::Form(QStringLiteral("Keres")), m_program(program), m_frame(frame)
{
    // Must come first: the lines below look up the buttons by name and use m_grid and m_forras,
    // which design() creates.
    design();
    ui::bindGrid(m_grid, m_forras);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { openCurrent(); });
    connect(findChild<QPushButton *>(QStringLiteral("g3")), &QPushButton::clicked, this, [this] { szukites(); });
    connect(findChild<QPushButton *>(QStringLiteral("g4")), &QPushButton::clicked, this, [this] { openCurrent(); });
    connect(findChild<QPushButton *>(QStringLiteral("g1")), &QPushButton::clicked, this, [this] { newRecord(); });
    connect(findChild<QPushButton *>(QStringLiteral("g2")), &QPushButton::clicked, this, [this] { closeHub(); });
    connect(findChild<QPushButton *>(QStringLiteral("g5")), &QPushButton::clicked, this,
            [this] { printList(m_program, *this); });
}

QString Keres::ksorsz() const
{
    return ui::controlText(findChild<QWidget *>(QStringLiteral("ksorsz")));
}

QLineEdit *Keres::box(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

bool Keres::clientMode() const
{
    // The other modes are not all alike: a value of 3 would list the cases, but openCurrent and
    // newRecord open the case window at exactly 2.
    return numericValue(box(QStringLiteral("tipus"))->text()) == 1;
}

// The frame puts the window into a sub-window: that one has no border and no title
// bar, and no menu whose shortcut would close it; only "Bezár" does.
bool Keres::event(QEvent *e)
{
    if (e->type() == QEvent::ParentChange) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            sub->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
            sub->setSystemMenu(nullptr);
            sub->resize(size());
        }
    }
    return ui::Form::event(e);
}

bool Keres::eventFilter(QObject *watched, QEvent *e)
{
    // Handled on release, not on press: by then the typed character is in the box, and dateMask
    // judges the last character of the box's text.
    if (e->type() == QEvent::KeyRelease && m_ker.contains(watched)) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            szukites();
            return true;
        }
        // The start date is typed through the date mask while the hub lists cases.
        if (watched == m_ker.last() && !clientMode() && maskRunsOn(key))
            dateMask(m_ker.last());
    }
    return ui::Form::eventFilter(watched, e);
}

void Keres::load()
{
    // A record window loads afresh on the list of this hub.
    for (const QString &name : {QStringLiteral("Ugyfelek"), QStringLiteral("Ugyek")}) {
        // Caught inside the loop, so that a failure to unload one window keeps neither the other
        // from its turn nor the hub from loading.
        try {
            m_frame.unloadWindow(name);
        } catch (...) {
        }
    }
}

void Keres::activate()
{
    core::placeAboveMiddle(this);
    for (QLineEdit *ker : m_ker)
        ker->clear();
    const bool clients = clientMode();
    m_sqlstr = db::Query(clients ? kClientColumns + kClientOrder : kCaseList);
    core::felirattolt(m_program, this);
    const QColor back = bgr(clients ? 0x0080FF : 0xC0C000);
    QPalette p = palette();
    p.setColor(QPalette::Window, back);
    setPalette(p);
    QLineEdit *title = box(QStringLiteral("sz1"));
    // The title box paints its background from its own palette, so the window's new colour has to
    // be set there as well.
    QPalette tp = title->palette();
    tp.setColor(QPalette::Base, back);
    tp.setColor(QPalette::Window, back);
    title->setPalette(tp);
    // Captioned first: the grid's headings are the label boxes' texts.
    runList(m_sqlstr);
    m_ker.first()->setFocus();
}

void Keres::szukites()
{
    QStringList texts;
    for (QLineEdit *ker : m_ker)
        texts << ker->text();
    QStringList where;
    db::Query q;
    if (clientMode()) {
        // In the order of the boxes ker1 to ker5; each column is also the one that columns() heads
        // with the label beside that box, so a change here needs the same change there.
        const char *const columns[] = {"unev1", "uorszag", "uhely", "uutca", "uirsz"};
        for (int i = 0; i < 5; ++i)
            addPrefix(where, q.params, QString::fromLatin1(columns[i]), texts[i]);
        // Each box adds a condition even when empty, so WHERE is followed by five here and by at
        // least four in the case branch.
        q.sql = kClientColumns + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")) + kClientOrder;
    } else {
        const char *const columns[] = {"ugyek.ugyszam", "ugyfelek.unev1", "ugyek.ugytipus", "ugyek.ellnev"};
        for (int i = 0; i < 4; ++i)
            addPrefix(where, q.params, QString::fromLatin1(columns[i]), texts[i]);
        // The fifth box adds its condition just when it holds a full piece of a date: "2024.05"
        // keeps the cases whose kezdet begins with those 7 characters.
        const QString start = startDatePrefix(texts[4]);
        if (start.size() > 1)
            addPrefix(where, q.params, QStringLiteral("ugyek.kezdet"), start);
        q.sql = kCaseColumns + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")) + kCaseOrder;
    }
    m_sqlstr = q;
    runList(m_sqlstr);
}

// The grid shows the query with the mode's columns; its current row is the first.
void Keres::runList(const db::Query &q)
{
    try {
        m_forras->setQuery(q);
    } catch (const db::DbError &e) {
        // Nothing in the window catches a database error; the user is told, the list stays empty.
        core::showDbError(m_program, e, {this, QStringLiteral("forras")});
    }
    ui::applyColumnLayout(m_grid, m_forras, columns(), this);
    if (m_forras->rowCount() > 0) {
        int first = 0;
        // Looks for the first column the user can see, as the key column may be hidden. The bound
        // stops at the last column, so the index stays valid even if all were hidden.
        while (first < m_forras->columnCount() - 1 && m_grid->isColumnHidden(first))
            ++first;
        m_grid->selectionModel()->setCurrentIndex(m_forras->index(0, first),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

// The label heading a column also stands beside the box that filters it: uhely has sz4, next to
// ker3. The entries follow the grid's order, not that of the boxes, which is why sz6 comes before
// sz4 in the client list.
QList<ui::GridColumn> Keres::columns() const
{
    if (clientMode())
        return {{QStringLiteral("unev1"), QStringLiteral("sz2"), 3000},
                {QStringLiteral("uorszag"), QStringLiteral("sz3"), 1500},
                {QStringLiteral("uirsz"), QStringLiteral("sz6"), 700},
                {QStringLiteral("uhely"), QStringLiteral("sz4"), 2500},
                {QStringLiteral("uutca"), QStringLiteral("sz5"), 2200}};
    return {{QStringLiteral("ugyszam"), QStringLiteral("sz2"), 900},
            {QStringLiteral("unev1"), QStringLiteral("sz3"), 2700},
            {QStringLiteral("ugytipus"), QStringLiteral("sz4"), 2100},
            {QStringLiteral("kezdet"), QStringLiteral("sz6"), 1300},
            {QStringLiteral("ellnev"), QStringLiteral("sz5"), 2800}};
}

void Keres::openCurrent()
{
    const QModelIndex current = m_grid->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    // Counted from 1: the top row writes 1, and -1 means that no row is current. In that case
    // ksorsz keeps the key of the earlier choice.
    box(QStringLiteral("jelzo"))->setText(QString::number(row < 0 ? -1 : row + 1));
    if (row < 0 || row >= m_forras->rowCount())
        return;
    // The key is the query's first column, shown or not.
    box(QStringLiteral("ksorsz"))->setText(m_forras->data(m_forras->index(row, 0)).toString());
    if (clientMode()) {
        // The frame may give no window, and then nothing opens. Otherwise ksorsz already names the
        // chosen row when the window is loaded and shown.
        if (auto *w = m_frame.window<Ugyfelek>(QStringLiteral("Ugyfelek"))) {
            w->ensureLoaded();
            w->ugyffeltolt();
            m_frame.showWindow(w);
        }
    } else if (numericValue(box(QStringLiteral("tipus"))->text()) == 2) {
        if (auto *w = m_frame.window<Ugyek>(QStringLiteral("Ugyek"))) {
            w->ensureLoaded();
            w->ugyfeltolt();
            m_frame.showWindow(w);
        }
    }
}

void Keres::newRecord()
{
    // Checked before anything changes, so a user without the right keeps the search boxes and the
    // list as they were.
    if (!m_program.hasRight(8)) {
        m_program.boxes().show(ui::BoxStyle::Information, core::uzenet(m_program, QStringLiteral("nincsjog")));
        return;
    }
    // The narrowing is dropped first because a record window opens its recordset on this hub's
    // query; with the old prefixes it would see just the last search's rows.
    for (QLineEdit *ker : m_ker)
        ker->clear();
    szukites();
    if (clientMode()) {
        if (auto *w = m_frame.window<Ugyfelek>(QStringLiteral("Ugyfelek"))) {
            m_frame.showWindow(w);
            w->ujugyfel();
        }
    } else if (numericValue(box(QStringLiteral("tipus"))->text()) == 2) {
        if (auto *w = m_frame.window<Ugyek>(QStringLiteral("Ugyek"))) {
            m_frame.showWindow(w);
            w->ujugy();
        }
    }
}

void Keres::closeHub()
{
    m_frame.unloadWindow(objectName());
    m_frame.showMainMenu();
}

} // namespace cases

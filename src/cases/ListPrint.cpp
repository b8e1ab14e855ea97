#include "ListPrint.h"

#include "Captions.h"
#include "Form.h"
#include "Keres.h"
#include "PageCanvas.h"
#include "PageWriter.h"
#include "Program.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QTextBoundaryFinder>
#include <array>
#include <optional>

namespace cases {

namespace {

constexpr int kRowsPerPage = 65;
constexpr int kColumnGap = 50;

// What a list prints: its title, the widths of its first three columns in twips, the
// label boxes that head its columns and the query's fields under them.
struct ColumnSet {
    const char *title;
    std::array<int, 3> widths;
    std::array<const char *, 4> headings;
    std::array<const char *, 4> fields;
};

const ColumnSet kClientList{
    "Ügyféllista", {3350, 700, 3800}, {"sz2", "sz6", "sz4", "sz5"}, {"unev1", "uirsz", "uhely", "uutca"}};
const ColumnSet kCaseList{
    "Ügyek listája", {1000, 3350, 3000}, {"sz2", "sz3", "sz4", "sz5"}, {"ugyszam", "unev1", "ugytipus", "ellnev"}};

using Row = std::array<QString, 4>;

// A printer takes no control characters: a line break or a tab inside a field prints as a blank.
QString printable(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral(" ");
    QString s = v.toString();
    for (QChar &c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    return s;
}

// Cut from the end while wider than the column, measured in the hub's own font; a
// character is dropped whole, with its accents.
class Cutter {
public:
    explicit Cutter(const QWidget &hub) : m_metrics(hub.font(), &hub), m_twipsPerPixel(1440.0 / hub.logicalDpiX()) {}

    void cut(QString &s, int widthTwips)
    {
        // Most fields are far narrower than their column: the sum of their characters'
        // advances tells so without shaping the text, which a long list cannot afford per field.
        if (roughWidth(s) * kRoughMargin * m_twipsPerPixel <= widthTwips)
            return;
        while (!s.isEmpty() && m_metrics.horizontalAdvance(s) * m_twipsPerPixel > widthTwips) {
            QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, s);
            graphemes.toEnd();
            s.truncate(graphemes.toPreviousBoundary());
        }
    }

private:
    // Shaping (kerning, ligatures) moves a text's width from this sum by far less.
    static constexpr qreal kRoughMargin = 1.25;

    qreal roughWidth(const QString &s)
    {
        qreal w = 0;
        for (const char32_t c : s.toUcs4()) {
            auto it = m_advance.constFind(c);
            if (it == m_advance.cend())
                it = m_advance.insert(c, m_metrics.horizontalAdvance(QString::fromUcs4(&c, 1)));
            w += *it;
        }
        return w;
    }

    QFontMetricsF m_metrics;
    qreal m_twipsPerPixel;
    QHash<char32_t, qreal> m_advance;
};

// The rows of the list query, front to back, read once before anything is printed.
QList<Row> readRows(core::Program &program, const Keres &hub, const ColumnSet &set)
{
    db::Database *database = program.database();
    if (!database)
        throw db::DbError(db::ErrorCode::General, QStringLiteral("No database is open."));
    QStringList fields;
    for (const char *f : set.fields)
        fields << QString::fromLatin1(f);
    Cutter cutter(hub);
    QList<Row> rows;
    database->forEachRow(hub.forrasQuery(), fields, [&](const QVariantList &values) {
        Row row;
        for (int i = 0; i < 4; ++i)
            row[i] = printable(values[i]);
        for (int i = 0; i < 3; ++i)
            cutter.cut(row[i], set.widths[i]);
        rows.append(std::move(row));
    });
    return rows;
}

// A number as the old runtime printed it: a blank for its sign and one after it.
QString printedNumber(qint64 n)
{
    return QLatin1Char(' ') + QString::number(n) + QLatin1Char(' ');
}

void layOut(ui::PageCanvas &canvas, const ColumnSet &set, const QStringList &headings, const QString &date,
            const QList<Row> &rows)
{
    const qreal w = canvas.pageSize().width();
    const qreal h = canvas.pageSize().height();
    std::array<qreal, 4> x{100, 0, 0, 0};
    for (int i = 1; i < 4; ++i)
        x[i] = x[i - 1] + set.widths[i - 1] + kColumnGap;
    const qint64 total = rows.size() / kRowsPerPage + (rows.size() % kRowsPerPage ? 1 : 0);

    ui::PageWriter pen(canvas);
    qreal half = w / 2;
    qint64 page = 1;
    int onPage = 1;
    bool heading = true;
    const auto footer = [&] {
        pen.line(QPointF(100, h - 600), QPointF(w - 100, h - 600));
        pen.setCurrentY(h - 300);
        pen.setFontSize(10);
        pen.setCurrentX(half - 500);
        pen.print(printedNumber(page) + QStringLiteral(" / ") + printedNumber(total));
        pen.endLine();
    };
    for (const Row &row : rows) {
        if (heading) {
            // A page begins only with a row to print on it: the document never ends on an empty page.
            if (page > 1)
                canvas.newPage();
            pen.setFontSize(14);
            half = w / 2;
            pen.setCurrentY(200);
            pen.setCurrentX(half - 1000);
            pen.print(QString::fromUtf8(set.title));
            pen.setFontSize(8);
            pen.setCurrentX(half + 4000);
            pen.setBold(true);
            pen.print(QStringLiteral("Dátum: ") + date);
            pen.endLine();
            pen.setCurrentY(600);
            for (int i = 0; i < 4; ++i) {
                pen.setCurrentX(x[i]);
                pen.print(headings[i]);
            }
            pen.endLine();
            pen.line(QPointF(100, 800), QPointF(w - 100, 800));
            pen.setCurrentY(900);
            pen.setBold(false);
            pen.setFontSize(10);
            heading = false;
        }
        for (int i = 0; i < 4; ++i) {
            pen.setCurrentX(x[i]);
            pen.print(row[i]);
        }
        pen.endLine();
        if (++onPage == kRowsPerPage + 1) {
            footer();
            ++page;
            heading = true;
            onPage = 1;
        }
    }
    if (onPage > 1)
        footer();
}

// The wait cursor while a long list is read and drawn.
struct Busy {
    Busy() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

void printList(core::Program &program, Keres &hub)
{
    ui::Printers &printers = program.printers();
    if (!printers.installed()) {
        program.boxes().show(ui::BoxStyle::Information, QStringLiteral("nincs nyomtató telepítve"));
        return;
    }
    const ColumnSet &set = hub.clientMode() ? kClientList : kCaseList;
    QStringList headings;
    for (const char *label : set.headings)
        headings << ui::controlText(ui::control(&hub, QString::fromLatin1(label)));
    try {
        std::optional<Busy> busy(std::in_place);
        const QList<Row> rows = readRows(program, hub, set);
        // An empty list prints nothing, as a failure.
        if (rows.isEmpty())
            throw ui::PrintError(QStringLiteral("The list is empty."));
        busy.reset();
        std::unique_ptr<ui::PageCanvas> canvas = printers.choose(&hub, QString::fromUtf8(set.title));
        if (!canvas)
            return;
        busy.emplace();
        layOut(*canvas, set, headings, program.clock().today().toString(QStringLiteral("yyyy.MM.dd")), rows);
        canvas->endDocument();
    } catch (const std::exception &) {
        // The canvas is gone with what was drawn on it: nothing of the document is printed.
        program.boxes().show(ui::BoxStyle::Information, core::uzenet(program, QStringLiteral("nyomhiba")));
    }
}

} // namespace cases

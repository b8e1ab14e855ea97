/*
 * Builds the window's widgets at fixed positions and fills the member pointers that the rest of
 * the class works with. design goes from the top area through the four tab pages to the buttons,
 * and then sets the focus order and the lock set, which need the boxes to exist. limitBoxes is a
 * separate step after it, for the same reason. The object names given here are working keys:
 * ui::control finds boxes and labels by them, and a data box bears the name of its column. Some
 * label boxes stay hidden and merely hold captions that activate reads for tab titles and
 * placeholders.
 */
#include "Ugyek.h"

#include "BoxText.h"
#include "ClientNames.h"
#include "Controls.h"
#include "Frame.h"
#include "GridLayout.h"
#include "LockableComboBox.h"
#include "Program.h"
#include "RecordWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace cases {

namespace {

// Passed through ui::bgr at each use, not given to QColor as it stands.
constexpr quint32 kBackground = 0xC0C000;

// Positions and sizes of the design, in twips.
constexpr int kWidth = 11400;
// At 96 dpi a pixel is 15 twips, so the window measures 760 by 600 pixels.
constexpr int kHeight = 9000;
constexpr int kRow = 315;
// Labels end 60 twips before their boxes: 240 + 1560 = 1800, and the box starts at 1860. The
// right-hand pair below keeps the same gap, 5280 + 1740 = 7020 against 7080.
constexpr int kLabel = 240, kLabelWidth = 1560, kBox = 1860;
constexpr int kRightLabel = 5280, kRightLabelWidth = 1740, kRightBox = 7080, kRightBoxWidth = 3480;
constexpr int kPlusWidth = 330;
// The tabs end at 3240 + 4800 = 8040, which leaves 180 twips above the buttons.
constexpr int kTabTop = 3240, kTabHeight = 4800;
constexpr int kButtonsTop = 8220;
// On the tab pages.
constexpr int kPageLabel = 120, kPageLabelWidth = 1980, kPageBox = 2160;
constexpr int pageRow(int n)
{
    // Rows count from 0: row 0 is at 240 and row 3 at 1500. A step of 420 leaves 105 twips between
    // boxes 315 high.
    return 240 + n * 420;
}

QLineEdit *windowLabel(QWidget *parent, const char *name, const char *text)
{
    // Labels are line edits with a name, so activate can read their captions back through
    // ui::controlText.
    return ui::labelBox(parent, QString::fromLatin1(name), QString::fromUtf8(text), ui::bgr(kBackground), Qt::black);
}

QLineEdit *pageLabel(QWidget *parent, const char *name, const char *text)
{
    // Transparent, so the tab page's own background shows instead of the window's colour.
    return ui::labelBox(parent, QString::fromLatin1(name), QString::fromUtf8(text), Qt::transparent);
}

QLineEdit *box(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    // For a data box this has to be the column name, as showCase and columnValues look it up by
    // that.
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

core::LockableComboBox *combo(QWidget *parent, const char *name)
{
    auto *c = new core::LockableComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setMaxVisibleItems(12);
    // The lists can be long: the box is never sized by its entries.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

QPushButton *button(QWidget *parent, const char *name, const char *text)
{
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog an auto-default button would take Enter; here Enter moves the focus on.
    b->setAutoDefault(false);
    return b;
}

// The "+" beside a list: bold, hidden until a case is edited.
QPushButton *plus(QWidget *parent, const char *name)
{
    QPushButton *b = button(parent, name, "+");
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    // An explicit hide outlasts the showing of the window; setPlusButtons brings the button up.
    b->hide();
    return b;
}

QPlainTextEdit *textArea(QWidget *parent, const char *name)
{
    auto *t = new QPlainTextEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    // Without this, Tab would put a tab character into the text, and so would the Tab that
    // enterAsTab sends for Enter.
    t->setTabChangesFocus(true);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return t;
}

// A row of an address block on a tab: its label and its box, or for the country its
// list and the "+" beside it.
struct AddressRow {
    // Points at the member variable itself, because the box does not exist yet when the table is
    // written; placing the row creates it and stores it there.
    QLineEdit **target; // none for the country
    // The object names of the box and of its label, then the caption.
    const char *name, *label, *text;
    int width;
};

void placeAddressRows(QWidget *page, const AddressRow *rows, int count, core::LockableComboBox *&country,
                      QPushButton *&countryPlus, const char *plusName)
{
    // The index decides the height, so the order of the table is the order on the page. One row
    // has to be without a target: the two references are set there alone, and a second such row
    // would overwrite them.
    for (int i = 0; i < count; ++i) {
        const AddressRow &r = rows[i];
        ui::placeTwips(pageLabel(page, r.label, r.text), kPageLabel, pageRow(i), kPageLabelWidth, kRow);
        if (!r.target) {
            country = combo(page, r.name);
            ui::placeTwips(country, kPageBox, pageRow(i), r.width, kRow);
            countryPlus = plus(page, plusName);
            // Stands 60 twips right of the list: for a width of 3000 that is 2160 + 3000 + 60 =
            // 5220.
            ui::placeTwips(countryPlus, kPageBox + r.width + 60, pageRow(i), kPlusWidth, kRow);
            continue;
        }
        *r.target = box(page, r.name);
        ui::placeTwips(*r.target, kPageBox, pageRow(i), r.width, kRow);
    }
}

} // namespace

void Ugyek::design()
{
    setWindowTitle(QStringLiteral("Ügyek"));
    // A child widget does not paint its own background unless told to, and the colour below would
    // not show.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::bgr(kBackground));
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    designTop();
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    // The tabs keep the usual colours; the window's own is around them.
    QPalette usual = m_tabs->palette();
    // The tab widget inherits the window's palette, so the two roles changed above are put back to
    // the application's colours.
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText})
        usual.setColor(role, QApplication::palette().color(role));
    m_tabs->setPalette(usual);
    // The same margin of 240 on both sides: 11400 - 480 = 10920.
    ui::placeTwips(m_tabs, kLabel, kTabTop, kWidth - 2 * kLabel, kTabHeight);
    for (int i = 0; i < 4; ++i) {
        // Created without a parent; addTab hands the page to the tab widget, which then owns it.
        // The titles stay empty until activate fills them.
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("SSTab1_%1").arg(i));
        m_tabs->addTab(page, QString());
    }
    designOpponent(m_tabs->widget(0));
    designLawyer(m_tabs->widget(1));
    designNotes(m_tabs->widget(2));
    designSubNumbers(m_tabs->widget(3));
    // Holds until activate selects the first tab.
    m_tabs->setCurrentIndex(3);
    designButtons();
    // Has to follow the calls that create the widgets, since it chains their pointers.
    designFocusOrder();

    // setLocked, blank and the empty case of showCase go through this list, so a box left out
    // would stay editable and keep its old text. The hidden m_hivo and m_ugyfelkod are handled by
    // name instead.
    m_lockSet = {m_ugyszam,     m_ugyfelnev,   m_ugytipus,    m_ugyved,       m_kezdet,      m_zaras,
                 m_megjegyzes,  m_ellnev,      m_elltelefon,  m_ellorszag,    m_ellhely,     m_ellutca,
                 m_ellirsz,     m_ellugyvnev,  m_ellugyvorsz, m_ellugyvirsz,  m_ellugyvhely, m_ellugyvutca,
                 m_ellugyvtel1, m_ellugyvtel2, m_ellugyvfax,  m_ellugyvemail, m_feljegyzes,  m_alszam,
                 m_aldatum,     m_almegjegyz};
    setFixedSize(ui::twipsToPixelsX(kWidth, this), ui::twipsToPixelsY(kHeight, this));
}

void Ugyek::designTop()
{
    QLineEdit *title = windowLabel(this, "sz1", "Ügyek");
    QFont titleFont(QStringLiteral("Times New Roman"));
    titleFont.setPointSizeF(18);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    ui::placeTwips(title, 0, 120, kWidth, 540);

    // A hidden box that keeps the edit mode as text; ujugy and modosit write it, and ment reads
    // it.
    m_hivo = box(this, "hivo");
    m_hivo->hide();
    // Keeps the code of the chosen client behind the name on display; columnValues stores this
    // code.
    m_ugyfelkod = box(this, "ugyfelkod");
    m_ugyfelkod->hide();
    // Never shown: these hold the captions that activate copies to the four tabs.
    for (const char *caption : {"sz24", "sz25", "sz28", "sz29"})
        windowLabel(this, caption, "")->hide();

    QFont large = font();
    large.setPointSizeF(12);
    large.setBold(true);
    QLineEdit *number = windowLabel(this, "sz2", "Ügyszám:");
    number->setFont(large);
    ui::placeTwips(number, kLabel, 780, kLabelWidth, 405);
    m_ugyszam = box(this, "ugyszam");
    m_ugyszam->setFont(large);
    ui::placeTwips(m_ugyszam, kBox, 780, 2400, 405);

    ui::placeTwips(windowLabel(this, "sz3", "Név"), kLabel, 1320, kLabelWidth, kRow);
    m_ugyfelnev = combo(this, "ugyfelnev");
    m_clients = ClientNames::shared(&m_frame);
    // setModel does not make the combo box the owner of the model.
    m_ugyfelnev->setModel(m_clients);
    if (auto *list = qobject_cast<QListView *>(m_ugyfelnev->view())) {
        // Hundreds of thousands of names: rows of one height, laid out as they come into view.
        list->setUniformItemSizes(true);
        list->setLayoutMode(QListView::Batched);
    }
    // setModel selects the first entry of a filled model; this takes the choice back, so the
    // window does not start with a client chosen.
    m_ugyfelnev->setCurrentIndex(-1);
    m_ugyfelnev->setEditText(QStringLiteral("ugyfelnev"));
    ui::placeTwips(m_ugyfelnev, kBox, 1320, 5160, kRow);
    m_g10 = plus(this, "g10");
    // The list is 5160 wide, so an offset of 5220 leaves the usual gap of 60.
    ui::placeTwips(m_g10, kBox + 5220, 1320, kPlusWidth, kRow);

    ui::placeTwips(windowLabel(this, "sz4", "Ügytípus:"), kLabel, 1740, kLabelWidth, kRow);
    m_ugytipus = combo(this, "ugytipus");
    ui::placeTwips(m_ugytipus, kBox, 1740, 2940, kRow);
    m_g11 = plus(this, "g11");
    ui::placeTwips(m_g11, kBox + 3000, 1740, kPlusWidth, kRow);
    ui::placeTwips(windowLabel(this, "sz6", "Ügyvéd"), kRightLabel, 1740, kRightLabelWidth, kRow);
    m_ugyved = combo(this, "ugyved");
    // Shortened to 3480 - 330 - 60 = 3090, so that list, gap and button together fill the width of
    // the right column.
    ui::placeTwips(m_ugyved, kRightBox, 1740, kRightBoxWidth - kPlusWidth - 60, kRow);
    m_g12 = plus(this, "g12");
    ui::placeTwips(m_g12, kRightBox + kRightBoxWidth - kPlusWidth, 1740, kPlusWidth, kRow);

    ui::placeTwips(windowLabel(this, "sz7", "Kezdet"), kLabel, 2160, kLabelWidth, kRow);
    m_kezdet = box(this, "kezdet");
    ui::placeTwips(m_kezdet, kBox, 2160, 1500, kRow);
    ui::placeTwips(windowLabel(this, "sz27", "Zárás"), kRightLabel, 2160, kRightLabelWidth, kRow);
    m_zaras = box(this, "zaras");
    ui::placeTwips(m_zaras, kRightBox, 2160, 1500, kRow);

    ui::placeTwips(windowLabel(this, "sz9", "Megjegyzés:"), kLabel, 2580, kLabelWidth, kRow);
    m_megjegyzes = textArea(this, "megjegyzes");
    // 7080 + 3480 - 1860 = 8700 brings the right edge to that of the right column. The lower edge,
    // 3180, stays 60 above the tabs.
    ui::placeTwips(m_megjegyzes, kBox, 2580, kRightBox + kRightBoxWidth - kBox, 600);
}

void Ugyek::designOpponent(QWidget *page)
{
    // The postal code stands before the place, as row 3; the place list below is set by that row
    // number, so a change of order must change it too.
    const AddressRow rows[] = {
        {&m_ellnev, "ellnev", "sz10", "Ellenfél neve:", 4800}, {&m_elltelefon, "elltelefon", "sz11", "Telefon:", 2400},
        {nullptr, "ellorszag", "sz12", "Ország:", 3000},       {&m_ellirsz, "ellirsz", "sz15", "IRSZ:", 1200},
        {&m_ellhely, "ellhely", "sz13", "Hely:", 4800},        {&m_ellutca, "ellutca", "sz14", "Utca:", 4800}};
    placeAddressRows(page, rows, int(std::size(rows)), m_ellorszag, m_g13, "g13");
    // Created after the rows and therefore stacked above them: it covers boxes below the postal
    // code while it is shown.
    m_helylista = new QListWidget(page);
    m_helylista->setObjectName(QStringLiteral("helylista"));
    // Beside the postal code, over the place it fills.
    ui::placeTwips(m_helylista, kPageBox + 1260, pageRow(3), 3540, 1140);
    // Stays hidden until there are places to choose from.
    m_helylista->hide();
}

void Ugyek::designLawyer(QWidget *page)
{
    const AddressRow left[] = {{&m_ellugyvnev, "ellugyvnev", "sz16", "Ügyvéd neve:", 3600},
                               {nullptr, "ellugyvorsz", "sz26", "Ország:", 3000},
                               {&m_ellugyvirsz, "ellugyvirsz", "sz19", "IRSZ:", 1200},
                               {&m_ellugyvhely, "ellugyvhely", "sz17", "Helység:", 3600},
                               {&m_ellugyvutca, "ellugyvutca", "sz18", "Utca_házszám:", 3600}};
    placeAddressRows(page, left, int(std::size(left)), m_ellugyvorsz, m_g14, "g14");
    m_helylista2 = new QListWidget(page);
    m_helylista2->setObjectName(QStringLiteral("helylista2"));
    // The postal code is row 2 on this page. The list ends at 3420 + 2340 = 5760, level with the
    // 3600-wide boxes and clear of the right block at 6000.
    ui::placeTwips(m_helylista2, kPageBox + 1260, pageRow(2), 2340, 1140);
    m_helylista2->hide();

    // This kLabelWidth hides the file's constant of the same name within the method. Label, box
    // and button follow at gaps of 60: 6000 + 1200 = 7200 against 7260, and 7260 + 2700 = 9960
    // against 10020.
    constexpr int kLabelLeft = 6000, kLabelWidth = 1200, kBoxLeft = 7260, kBoxWidth = 2700, kButtonLeft = 10020;
    // The width of 0 is not read: the loop below uses kBoxWidth for these rows.
    const AddressRow right[] = {{&m_ellugyvtel1, "ellugyvtel1", "sz20", "Telefon1:", 0},
                                {&m_ellugyvtel2, "ellugyvtel2", "sz21", "Telefon2:", 0},
                                {&m_ellugyvfax, "ellugyvfax", "sz22", "Fax:", 0},
                                {&m_ellugyvemail, "ellugyvemail", "sz23", "E-mail:", 0}};
    for (int i = 0; i < int(std::size(right)); ++i) {
        const AddressRow &r = right[i];
        ui::placeTwips(pageLabel(page, r.label, r.text), kLabelLeft, pageRow(i), kLabelWidth, kRow);
        *r.target = box(page, r.name);
        ui::placeTwips(*r.target, kBoxLeft, pageRow(i), kBoxWidth, kRow);
    }
    m_Tg1 = button(page, "Tg1", "T");
    ui::placeTwips(m_Tg1, kButtonLeft, pageRow(0), kPlusWidth, kRow);
    m_Tg2 = button(page, "Tg2", "T");
    ui::placeTwips(m_Tg2, kButtonLeft, pageRow(1), kPlusWidth, kRow);
    m_em1 = button(page, "em1", "e");
    // Row 3 is the e-mail address; the fax in row 2 has no button.
    ui::placeTwips(m_em1, kButtonLeft, pageRow(3), kPlusWidth, kRow);
}

void Ugyek::designNotes(QWidget *page)
{
    // enterAsTab tests this name to let Enter stay a line break in the notes.
    m_feljegyzes = textArea(page, "feljegyzes");
    ui::placeTwips(m_feljegyzes, 120, 120, 10500, 3300);
    m_g8 = button(page, "g8", "Vágólapról");
    ui::placeTwips(m_g8, 120, 3540, 1920, 420);
    m_g9 = button(page, "g9", "Vágólapra");
    ui::placeTwips(m_g9, 2160, 3540, 1920, 420);
}

void Ugyek::designSubNumbers(QWidget *page)
{
    // The table has no key a row could be written back by: the grid only shows.
    m_grid = ui::listGrid(page, QStringLiteral("DataGrid2"));
    ui::placeTwips(m_grid, 120, 120, 10500, 2820);
    // Hidden holders of captions: activate turns their texts into the placeholders of the three
    // boxes below.
    for (const char *caption : {"sz30", "sz31", "sz32"})
        pageLabel(page, caption, "Kezdet")->hide();

    // The boxes and the button are children of this frame, so their positions count from its
    // corner and not from the page's.
    auto *frame = new QGroupBox(page);
    frame->setObjectName(QStringLiteral("Frame1"));
    ui::placeTwips(frame, 120, 3000, 10500, 900);
    m_alszam = box(frame, "alszam");
    ui::placeTwips(m_alszam, 120, 330, 1260, kRow);
    m_aldatum = box(frame, "aldatum");
    ui::placeTwips(m_aldatum, 1440, 330, 1680, kRow);
    m_almegjegyz = box(frame, "almegjegyz");
    ui::placeTwips(m_almegjegyz, 3180, 330, 5160, kRow);
    m_g1 = button(frame, "g1", "<-- Hozzáad");
    ui::placeTwips(m_g1, 8460, 270, 1920, 420);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setInterval(500);
    // Fires once per start, and a start while it is running begins the 500 ms anew, so a quick
    // series of starts ends in one timeout.
    m_timer1->setSingleShot(true);
}

void Ugyek::designButtons()
{
    // Addresses of the members, so that the loop can store each button it creates. The three
    // arrays run in parallel and have to keep the same order and length.
    QPushButton **buttons[] = {&m_g3, &m_g4, &m_g5, &m_g6, &m_g7};
    const char *names[] = {"g3", "g4", "g5", "g6", "g7"};
    const char *captions[] = {"Új", "Módosít", "Ment", "Töröl", "Bezár"};
    constexpr int kButtonWidth = 1680, kGap = 240;
    // Centres the row: 11400 - 8400 - 960 = 2040, half of which is 1020. The last button starts at
    // 8700 and ends at 10380, again 1020 from the edge.
    const int first = (kWidth - 5 * kButtonWidth - 4 * kGap) / 2;
    for (int i = 0; i < 5; ++i) {
        *buttons[i] = button(this, names[i], captions[i]);
        ui::placeTwips(*buttons[i], first + i * (kButtonWidth + kGap), kButtonsTop, kButtonWidth, 450);
    }
    // No edit is open at the start, and a disabled m_g5 is how the other methods recognise that.
    m_g5->setEnabled(false);
}

void Ugyek::designFocusOrder()
{
    // Label boxes, g10, g11 and g12 are no tab stops; a click still reaches the buttons.
    for (QPushButton *b : {m_g10, m_g11, m_g12})
        b->setFocusPolicy(Qt::ClickFocus);
    // The three buttons above are left out of the chain, while m_g13 and m_g14 are part of it.
    // Boxes on a tab not in front are hidden, and Tab passes over them.
    const QList<QWidget *> order{
        m_ugyszam,     m_ugyfelnev,   m_ugytipus,    m_ugyved,      m_kezdet,     m_zaras,        m_megjegyzes,
        m_tabs,        m_ellnev,      m_elltelefon,  m_ellorszag,   m_g13,        m_ellirsz,      m_helylista,
        m_ellhely,     m_ellutca,     m_ellugyvnev,  m_ellugyvorsz, m_g14,        m_ellugyvirsz,  m_helylista2,
        m_ellugyvhely, m_ellugyvutca, m_ellugyvtel1, m_ellugyvtel2, m_ellugyvfax, m_ellugyvemail, m_g3,
        m_g4,          m_g5,          m_g6,          m_g7,          m_Tg1,        m_Tg2,          m_em1,
        m_feljegyzes,  m_g8,          m_g9,          m_alszam,      m_aldatum,    m_almegjegyz,   m_g1,
        m_grid};
    // setTabOrder puts the second widget right after the first, so the pairs have to be linked
    // from front to back, with each widget ending one pair and starting the next.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

// Each box takes as many characters as its column holds.
void Ugyek::limitBoxes()
{
    auto limit = [this](const QString &table, const QList<QPair<QString, QLineEdit *>> &columns) {
        core::limitToColumns(m_program, table, columns);
    };
    // lineEdit() is null for a combo box that is not editable, so these lists have to be editable.
    // The remark and the notes are missing because they are no line edits; columnValues cuts the
    // remark when saving.
    limit(QStringLiteral("ugyek"), {{QStringLiteral("ugyszam"), m_ugyszam},
                                    {QStringLiteral("ugytipus"), m_ugytipus->lineEdit()},
                                    {QStringLiteral("ugyved"), m_ugyved->lineEdit()},
                                    {QStringLiteral("kezdet"), m_kezdet},
                                    {QStringLiteral("zaras"), m_zaras},
                                    {QStringLiteral("ellnev"), m_ellnev},
                                    {QStringLiteral("ellorszag"), m_ellorszag->lineEdit()},
                                    {QStringLiteral("ellhely"), m_ellhely},
                                    {QStringLiteral("ellutca"), m_ellutca},
                                    {QStringLiteral("ellirsz"), m_ellirsz},
                                    {QStringLiteral("elltelefon"), m_elltelefon},
                                    {QStringLiteral("ellugyvnev"), m_ellugyvnev},
                                    {QStringLiteral("ellugyvorsz"), m_ellugyvorsz->lineEdit()},
                                    {QStringLiteral("ellugyvhely"), m_ellugyvhely},
                                    {QStringLiteral("ellugyvutca"), m_ellugyvutca},
                                    {QStringLiteral("ellugyvirsz"), m_ellugyvirsz},
                                    {QStringLiteral("ellugyvtel1"), m_ellugyvtel1},
                                    {QStringLiteral("ellugyvtel2"), m_ellugyvtel2},
                                    {QStringLiteral("ellugyvfax"), m_ellugyvfax},
                                    {QStringLiteral("ellugyvemail"), m_ellugyvemail}});
    // The name belongs to the client and not to the case, so its length comes from the client
    // table.
    limit(QStringLiteral("ugyfelek"), {{QStringLiteral("unev1"), m_ugyfelnev->lineEdit()}});
    // Here column and box differ in name: alugyszam is typed into alszam.
    limit(QStringLiteral("alszamok"), {{QStringLiteral("alugyszam"), m_alszam},
                                       {QStringLiteral("aldatum"), m_aldatum},
                                       {QStringLiteral("almegjegyz"), m_almegjegyz}});
}

} // namespace cases

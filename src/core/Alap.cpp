/*
 * Runs the main menu: it opens the database at start-up, shows the user, date and time in a status
 * bar, and leads to the other windows. The constructor creates the controls and records their
 * places; load() opens the database and, if that succeeds, fills in the texts and positions the
 * controls. A click arrives in press() under the button's object name, passes the rights check
 * where one applies, and ends in a dialog or a frame window. Leaving the program is only
 * requested, through the quitRequested signal.
 */
#include "Alap.h"

#include "Captions.h"
#include "Controls.h"
#include "DatabaseErrors.h"
#include "DatabaseOpen.h"
#include "Felir.h"
#include "Frame.h"
#include "Login.h"
#include "Param.h"
#include "Program.h"
#include "Users.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace core {

namespace {

QLineEdit *designLabel(QWidget *parent, const QString &name, const QString &text, qreal points, bool bold)
{
    QLineEdit *e = ui::labelBox(parent, name, text, ui::bgr(0x808080), ui::bgr(0xFFFF80), Qt::AlignCenter);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(points);
    f.setBold(bold);
    e->setFont(f);
    return e;
}

} // namespace

Alap::Alap(Program &program, Frame &frame) : ui::Form(QStringLiteral("Alap")), m_program(program), m_frame(frame)
{
    setWindowTitle(QStringLiteral("Alap"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::bgr(0x808080));
    setPalette(pal);

    auto *canvas = new QWidget(this);
    canvas->setObjectName(QStringLiteral("canvas"));
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    m_status->setAutoFillBackground(true);
    QFont statusFont(QStringLiteral("Times New Roman"));
    statusFont.setPointSizeF(9.75);
    statusFont.setBold(true);
    // Panel 0 takes the user text and, with stretch 1, the spare width; panels 1 and 2 hold the
    // date and time that load() writes.
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(m_status);
        m_panels[i]->setObjectName(QStringLiteral("panel%1").arg(i + 1));
        m_panels[i]->setFont(statusFont);
        m_panels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_panels[i]->setMinimumWidth(i == 0 ? 300 : 110);
        m_status->addWidget(m_panels[i], i == 0 ? 1 : 0);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The canvas takes all height the status bar leaves. Labels and buttons are its children, so
    // their positions count from its corner.
    layout->addWidget(canvas, 1);
    layout->addWidget(m_status);

    // Only records the control: k is the fraction of the screen width for its centre, the rest is
    // in twips. layoutControls() does the moving.
    auto place = [this](QWidget *w, double k, int top, int width, int height) {
        m_placed << Placed{w, k, top, width, height};
    };
    place(designLabel(canvas, QStringLiteral("sz1"), QStringLiteral("Torvadi"), 20.25, true), 1.0 / 2, 240, 3855, 615);
    place(designLabel(canvas, QStringLiteral("verz"), QString(), 12, false), 1.0 / 2, 960, 1815, 375);
    place(designLabel(canvas, QStringLiteral("sz2"), QStringLiteral("Nyilvántartó program"), 14.25, false), 1.0 / 2, 1440, 3975, 375);

    struct B {
        const char *name, *text;
        double k;
        int top, width;
        quint32 colour;
    };
    // The k values spread each row evenly: the six buttons at 4680 stand on the sevenths of the
    // width, the three at 3360 on its quarters. A button's name decides what press() does with it,
    // so a new entry needs a branch there and, unless it is handled before the check, a right.
    const B buttons[] = {
        {"g1", "Login", 1.0 / 2, 2280, 1425, 0xC0C0C0},        {"g2", "Kilépés", 1.0 / 2, 6960, 1425, 0xC0E0FF},
        {"g4", "Ügyek", 3.0 / 4, 3360, 1425, 0xC0C000},        {"g5", "Országok", 1.0 / 7, 4680, 1305, 0xC0C0C0},
        {"g6", "Ügytípusok", 3.0 / 7, 4680, 1305, 0xC0C0C0},   {"g7", "Ügyvédek", 4.0 / 7, 4680, 1305, 0xC0C0C0},
        {"g8", "Felhasználók", 5.0 / 7, 4680, 1305, 0xC0C0C0}, {"g9", "Paraméterek", 6.0 / 7, 4680, 1305, 0xC0C0C0},
        {"g10", "IRSZ", 2.0 / 7, 4680, 1305, 0xC0C0C0},        {"g11", "Partnerek", 1.0 / 2, 3360, 1425, 0xFF8080},
        {"g3", "Ügyfelek", 1.0 / 4, 3360, 1425, 0x0080FF},     {"g12", "Mentés", 1.0 / 4, 6720, 1305, 0xC0C0C0},
        {"g13", "Visszatöltés", 3.0 / 4, 6720, 1305, 0xC0C0C0},
    };
    // Made in the tab order: Login first, then Kilépés, Ügyek, ...
    QWidget *previous = nullptr;
    for (const B &b : buttons) {
        auto *pb = new QPushButton(QString::fromUtf8(b.text), canvas);
        pb->setObjectName(QString::fromLatin1(b.name));
        pb->setAutoFillBackground(true);
        ui::colourButton(pb, ui::bgr(b.colour));
        // The platform style would paint over the design colour.
        pb->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: black; border: 1px solid #404040; }"
                                         "QPushButton:focus { border: 2px solid black; }"
                                         "QPushButton:pressed { border-style: inset; }"
                                         "QPushButton:disabled { color: #808080; border-color: #808080; }")
                              .arg(ui::bgr(b.colour).name()));
        place(pb, b.k, b.top, b.width, 495);
        // The lambda keeps its own copy of the name, since the button table is gone once the
        // constructor ends.
        const QString name = pb->objectName();
        connect(pb, &QPushButton::clicked, this, [this, name] { press(name); });
        pb->installEventFilter(this);
        if (previous)
            QWidget::setTabOrder(previous, pb);
        previous = pb;
    }
    // Sizes are set once here; later layout passes only move the controls.
    for (const Placed &p : m_placed)
        p.w->setFixedSize(ui::twipsToPixelsX(p.width, this), ui::twipsToPixelsY(p.height, this));
}

void Alap::setUserText(const QString &text)
{
    m_panels[0]->setText(text);
}

QString Alap::userText() const
{
    return m_panels[0]->text();
}

// A failed opening, whether reported by the result or thrown as a DbError, leaves m_opened false
// and asks to quit with 1. The method then returns, so the date, captions and layout are never
// reached without a database.
void Alap::load()
{
    // 1. The start-up of the whole program.
    try {
        m_opened = adatmegnyit(m_program) == OpenResult::Opened;
    } catch (const db::DbError &e) {
        showDbError(m_program, e, {this, QStringLiteral("Form_Load")});
        m_opened = false;
    }
    if (!m_opened) {
        emit quitRequested(1);
        return;
    }
    // 2. Written once: the time stays the time of the start.
    const QDateTime now = m_program.clock().now();
    m_panels[1]->setText(QLocale::system().toString(now.date(), QLocale::ShortFormat));
    m_panels[2]->setText(QLocale::system().toString(now.time(), QLocale::ShortFormat));
    // 3-4.
    felirattolt(m_program, this);
    // Written after felirattolt(), so this text stands whatever that call puts into the labels.
    if (auto *verz = findChild<QLineEdit *>(QStringLiteral("verz")))
        verz->setText(QStringLiteral("1.25"));
    // 5-8.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        // The cast gives null when the menu does not sit in an MDI subwindow; then nothing is
        // maximized.
        sub->showMaximized();
    }
    layoutControls();
    if (QWidget *login = findChild<QWidget *>(QStringLiteral("g1")))
        login->setFocus();
}

void Alap::activate()
{
    // The menu may come back in another window state after showInstead() has hidden it, so it is
    // maximized again when needed.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && !sub->isMaximized())
        sub->showMaximized();
}

void Alap::unload()
{
    m_opened = false;
}

void Alap::resizeEvent(QResizeEvent *e)
{
    ui::Form::resizeEvent(e);
    layoutControls();
}

// Each control is centred on k of the screen width, whatever the window's width.
void Alap::layoutControls()
{
    // With a screen 1920 wide, k = 1/4 and a button 95 pixels wide, the left edge is 480 - 47.5 =
    // 432.5, rounded to 433. The result is a canvas position, so it matches the screen only while
    // the window fills its width. Without a screen the window's own width serves.
    const QScreen *s = screen();
    const double sw = s ? s->geometry().width() : width();
    for (const Placed &p : m_placed) {
        const double w = ui::twipsToPixelsX(p.width, this);
        p.w->move(qRound(sw * p.k - w / 2), ui::twipsToPixelsY(p.top, this));
    }
}

// Tells the user about a refusal itself, so a caller only has to stop.
bool Alap::granted(int right)
{
    if (m_program.hasRight(right))
        return true;
    m_program.boxes().show(ui::BoxStyle::Information, uzenet(m_program, QStringLiteral("nincsjog")));
    return false;
}

void Alap::press(const QString &button)
{
    // The right each button needs. Countries and postal codes share right 3, backup and restore
    // share 12. Login and quit are missing because they return before the lookup; another name
    // missing here would do nothing at all.
    static const QMap<QString, int> rights{{"g3", 1},  {"g4", 2},  {"g5", 3}, {"g6", 4},   {"g7", 5},   {"g10", 3},
                                           {"g8", 6},  {"g9", 7},  {"g11", 11}, {"g12", 12}, {"g13", 12}};
    // Countries, case types, lawyers.
    static const QMap<QString, QString> listModes{{"g5", "1"}, {"g6", "2"}, {"g7", "3"}};
    // Login must work before anyone has rights, and quitting must work for everybody, so both come
    // ahead of the check. For the rest, "g6" for example needs right 4, finds list mode "2" and
    // opens "Egyebadat" with it.
    if (button == QLatin1String("g1")) {
        Login login(m_program, this);
        m_program.dialogs().run(login);
        return;
    }
    if (button == QLatin1String("g2")) {
        quitQuestion();
        return;
    }
    const auto right = rights.constFind(button);
    if (right == rights.cend() || !granted(*right))
        return;
    if (button == QLatin1String("g3") || button == QLatin1String("g4")) {
        openHub(button == QLatin1String("g3") ? QStringLiteral("1") : QStringLiteral("2"));
    } else if (button == QLatin1String("g8")) {
        Users users(m_program);
        m_program.dialogs().run(users);
    } else if (button == QLatin1String("g9")) {
        Param param(m_program);
        m_program.dialogs().run(param);
    } else if (const QString list = listModes.value(button); !list.isEmpty()) {
        // The editor's mode is in place before it is shown.
        m_frame.open(QStringLiteral("Egyebadat"), list);
    } else if (button == QLatin1String("g10")) {
        m_frame.open(QStringLiteral("irszam"), QString());
    } else if (button == QLatin1String("g11")) {
        // When the frame gives no window, the menu is not hidden and stays usable; the tools below
        // follow the same rule.
        if (QWidget *partners = m_frame.window(QStringLiteral("Partnerek")))
            showInstead(partners);
    } else if (button == QLatin1String("g12") || button == QLatin1String("g13")) {
        if (QWidget *tool = m_frame.window(button == QLatin1String("g12") ? QStringLiteral("fBackup") : QStringLiteral("fRestore")))
            showInstead(tool);
    }
}

// The mode is in place before the hub's activation builds its list.
void Alap::openHub(const QString &mode)
{
    QWidget *hub = m_frame.window(QStringLiteral("Keres"));
    if (!hub)
        return;
    // The hub is told its mode through the text of its control "tipus": "1" from the clients
    // button, "2" from the cases button.
    ui::setControlText(ui::control(hub, QStringLiteral("tipus")), mode);
    showInstead(hub);
}

// The menu hides first: the window shown then is the active one.
void Alap::showInstead(QWidget *window)
{
    // Hides the whole subwindow, not just this widget. The menu object lives on, with its user
    // text and start time.
    if (QWidget *sub = parentWidget())
        sub->hide();
    m_frame.showWindow(window);
}

void Alap::quitQuestion()
{
    // Any answer but Yes leaves the program running. The signal carries 0 here and 1 after a
    // failed start.
    if (m_program.boxes().show(ui::BoxStyle::Quit, uzenet(m_program, QStringLiteral("kilep"))) == ui::Answer::Yes)
        emit quitRequested(0);
}

void Alap::openCaptionTable()
{
    m_frame.showCaptionTable();
}

void Alap::keyReleaseEvent(QKeyEvent *e)
{
    // The keypad flag is masked out, then Shift must be the only modifier: Ctrl+Shift+F5 does not
    // count.
    if (e->key() == Qt::Key_F5 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
        openCaptionTable();
        return;
    }
    ui::Form::keyReleaseEvent(e);
}

// Key preview: the menu sees a key before the button that has the focus.
bool Alap::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyRelease) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_F5 && (k->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier) {
            openCaptionTable();
            // Stops the event here; passed on, it could travel from the button up to
            // keyReleaseEvent() and open the table a second time.
            return true;
        }
    }
    return ui::Form::eventFilter(watched, e);
}

} // namespace core

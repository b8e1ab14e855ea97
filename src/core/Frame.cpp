#include "Frame.h"

#include "Alap.h"
#include "Captions.h"
#include "FBackup.h"
#include "FRestore.h"
#include "Felir.h"
#include "Form.h"
#include "Program.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace core {

Frame::Frame(Program &program, QWidget *parent) : QMainWindow(parent), m_program(program)
{
    setObjectName(QStringLiteral("fo"));
    setWindowTitle(QStringLiteral("Kalvora"));
    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("munkaterulet"));
    m_area->setBackground(palette().brush(QPalette::Dark));
    // Each window opens in the state its design gives; the maximized main menu must not pass
    // its state on to the window activated after it (the caption table stands beside it).
    m_area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    setCentralWidget(m_area);
    resize(1024, 720);
    connect(m_area, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow *w) {
        if (!w)
            return;
        if (auto *hooks = dynamic_cast<ui::FormHooks *>(w->widget()))
            hooks->activated();
    });
    registerWindow(QStringLiteral("fBackup"), [](Program &p, Frame &f) -> QWidget * { return new FBackup(p, f); });
    registerWindow(QStringLiteral("fRestore"), [](Program &p, Frame &f) -> QWidget * { return new FRestore(p, f); });
}

QMdiSubWindow *Frame::addWindow(QWidget *form)
{
    QMdiSubWindow *sub = m_area->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    return sub;
}

bool Frame::showMainMenu()
{
    if (m_menu) {
        m_menu->parentWidget()->show();
        m_area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(m_menu->parentWidget()));
        return true;
    }
    auto *menu = new Alap(m_program, *this);
    m_menu = menu;
    connect(menu, &Alap::quitRequested, this, &Frame::finish);
    QMdiSubWindow *sub = addWindow(menu);
    // No control box: the menu is closed only through "Kilépés" or with the frame.
    sub->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    menu->ensureLoaded();
    if (!menu->opened())
        return false;
    sub->showMaximized();
    m_area->setActiveSubWindow(sub);
    return true;
}

void Frame::registerWindow(const QString &name, Factory make)
{
    m_factories.insert(name, std::move(make));
}

QWidget *Frame::window(const QString &name, bool load)
{
    if (QWidget *w = m_windows.value(name))
        return w;
    const auto make = m_factories.constFind(name);
    if (!load || make == m_factories.cend())
        return nullptr;
    QWidget *w = (*make)(m_program, *this);
    m_windows.insert(name, w);
    addWindow(w);
    return w;
}

void Frame::showWindow(QWidget *form)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    if (!sub)
        return;
    sub->show();
    form->show();
    m_area->setActiveSubWindow(sub);
    // A window the user is sent back to takes the keyboard, also from a top-level window
    // that has just closed (the list editor), with no window manager to hand it over.
    if (!isActiveWindow())
        activateWindow();
}

void Frame::unloadWindow(const QString &name)
{
    QWidget *w = m_windows.value(name);
    if (!w)
        return;
    QWidget *sub = w->parentWidget() ? w->parentWidget() : w;
    // A window that let itself be closed is gone at once for whoever asks for it next,
    // although Qt deletes it only when the event loop comes round.
    if (sub->close())
        m_windows.remove(name);
}

void Frame::closeOthers(QWidget *keep)
{
    QList<QWidget *> windows;
    for (QMdiSubWindow *sub : m_area->subWindowList())
        if (sub->widget() && sub->widget() != keep && sub->widget() != m_menu)
            windows << sub;
    // Modeless windows of their own (the list editor opened from the case window).
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && dynamic_cast<ui::FormHooks *>(w))
            windows << w;
    for (QWidget *w : windows) {
        auto *sub = qobject_cast<QMdiSubWindow *>(w);
        QWidget *form = sub ? sub->widget() : w;
        auto *hooks = dynamic_cast<ui::FormHooks *>(form);
        if (hooks)
            hooks->discardChanges();
        if (w->close())
            continue;
        // A window that still holds on is taken away all the same.
        w->hide();
        if (hooks)
            hooks->unloaded();
        w->deleteLater();
    }
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        QWidget *form = *it;
        if (!form || (form != keep && (windows.contains(form) || windows.contains(form->parentWidget()))))
            it = m_windows.erase(it);
        else
            ++it;
    }
    // Gone before the database they read is closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Frame::registerOpener(const QString &name, Opener open)
{
    m_openers.insert(name, std::move(open));
}

void Frame::open(const QString &name, const QString &mode)
{
    // A copy: the window it opens may register or replace openers while it runs.
    const Opener o = m_openers.value(name);
    if (o)
        o(m_program, *this, mode);
}

void Frame::showCaptionTable()
{
    if (!m_felir) {
        m_felir = new Felir(m_program);
        addWindow(m_felir)->resize(900, 500);
    }
    m_felir->parentWidget()->show();
    m_area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(m_felir->parentWidget()));
}

void Frame::finish(int exitCode)
{
    m_finished = true;
    m_exitCode = exitCode;
    QCoreApplication::exit(exitCode);
}

// The windows closed before one refused did not bring the main menu back (the frame was
// closing); with none of the windows left that stand in its place, it comes back.
void Frame::keepMenuReachable(QWidget *refused)
{
    if (!m_menu || m_menu->parentWidget()->isVisible())
        return;
    for (const QPointer<QWidget> &w : std::as_const(m_windows)) {
        QWidget *sub = w ? w->parentWidget() : nullptr;
        if (sub && sub != refused && sub->isVisible())
            return;
    }
    m_menu->parentWidget()->show();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(refused))
        m_area->setActiveSubWindow(sub);
    else
        refused->activateWindow();
}

void Frame::closeEvent(QCloseEvent *e)
{
    if (m_finished) {
        e->accept();
        return;
    }
    // The child windows go first, the main menu last; then the question. A window that
    // refuses to close (a row it cannot write) keeps the frame open as it is.
    m_closing = true;
    QMdiSubWindow *menu = m_menu ? qobject_cast<QMdiSubWindow *>(m_menu->parentWidget()) : nullptr;
    QList<QWidget *> windows;
    // Windows of their own first (the list editor beside the case window), then the frame's.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && dynamic_cast<ui::FormHooks *>(w))
            windows << w;
    for (QMdiSubWindow *w : m_area->subWindowList())
        if (w != menu)
            windows << w;
    for (QPointer<QWidget> w : windows) {
        // A window that went away through its own way out (the list editor's "Bezár") is closed too.
        if (w && !w->close() && w && w->isVisible()) {
            m_closing = false;
            keepMenuReachable(w);
            e->ignore();
            return;
        }
    }
    if (menu)
        menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_closing = false;
    if (m_program.boxes().show(ui::BoxStyle::Quit, uzenet(m_program, QStringLiteral("kilep"))) == ui::Answer::Yes) {
        e->accept();
        finish(0);
        return;
    }
    e->ignore();
    if (!showMainMenu())
        finish(1);
}

} // namespace core

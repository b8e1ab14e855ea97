#pragma once

#include "Alap.h"
#include "Felir.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <functional>

class QMdiArea;
class QMdiSubWindow;

namespace core {

class Program;

// The frame window: every other window of the program but the modal ones lives in it.
class Frame : public QMainWindow {
    Q_OBJECT
public:
    explicit Frame(Program &program, QWidget *parent = nullptr);

    QMdiArea *area() const { return m_area; }
    // Puts a window into the frame; its activation runs each time it becomes active.
    QMdiSubWindow *addWindow(QWidget *form);

    // Shows the main menu, loading it anew when it has been closed. False when its
    // load could not open the database: the program is to end.
    bool showMainMenu();
    Alap *mainMenu() const { return m_menu; }

    // The frame's child windows of the other parts of the program, by name ("Keres",
    // "Ugyfelek", ...). The application registers how each is made; a window is made and
    // put into the frame when it is first asked for, and again after it was closed.
    using Factory = std::function<QWidget *(Program &, Frame &)>;
    void registerWindow(const QString &name, Factory make);
    QWidget *window(const QString &name, bool load = true);
    template <class T> T *window(const QString &name, bool load = true)
    {
        return qobject_cast<T *>(window(name, load));
    }
    // Shows a child window and makes it the active one.
    void showWindow(QWidget *form);
    void unloadWindow(const QString &name);
    // Closes every window of the program but the main menu and `keep`, without their
    // questions about unsaved changes; each runs its own closing reaction.
    void closeOthers(QWidget *keep);

    // Top-level windows of the other parts that are opened with a mode ("Egyebadat" in
    // mode "1" from the menu, in mode "21" from the case window, ...). The opener decides
    // whether the window runs modal. Opening a window nobody registered does nothing.
    using Opener = std::function<void(Program &, Frame &, const QString &mode)>;
    void registerOpener(const QString &name, Opener open);
    bool hasOpener(const QString &name) const { return m_openers.contains(name); }
    void open(const QString &name, const QString &mode);

    void showCaptionTable();
    Felir *captionTable() const { return m_felir; }

    // True while the frame closes its child windows before its quit question: a window
    // that shows the main menu when it unloads leaves it alone then.
    bool closing() const { return m_closing; }

    // Ends the program without asking again.
    void finish(int exitCode);
    bool finished() const { return m_finished; }
    int exitCode() const { return m_exitCode; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void keepMenuReachable(QWidget *refused);

    Program &m_program;
    QMdiArea *m_area;
    QPointer<Alap> m_menu;
    QPointer<Felir> m_felir;
    QMap<QString, Factory> m_factories;
    QMap<QString, Opener> m_openers;
    QMap<QString, QPointer<QWidget>> m_windows;
    bool m_finished = false;
    bool m_closing = false;
    int m_exitCode = 0;
};

} // namespace core

#pragma once

#include <QHash>

#include <QColor>
#include <QDialog>
#include <QWidget>

namespace ui {

// What every window of the program has: a load once per loaded life, an activation
// each time it becomes the active window, and an unload that lets its recordsets go.
class FormHooks {
public:
    virtual ~FormHooks() = default;
    void ensureLoaded();
    void activated();
    void unloaded();
    bool isLoaded() const { return m_loaded; }
    // The window is about to be closed by the program (backup, restore): it closes without
    // asking about unsaved changes, which are dropped.
    void discardChanges() { m_discarding = true; }
    bool discarding() const { return m_discarding; }

protected:
    virtual void load() {}
    virtual void activate() {}
    virtual void unload() {}

private:
    bool m_loaded = false;
    bool m_discarding = false;
};

// The old runtime counted a window's activation only when the user came to it from
// another window of the program. Coming back from a message box, a file dialog or
// another application is no new activation: it must not empty or refill the window.
class ActivationReturns {
public:
    // Fed every event of a top-level window: true for a WindowActivate that only comes back.
    bool isReturn(const QEvent *e);

private:
    bool m_away = false;
};

// A child window of the frame (or a free top-level window).
class Form : public QWidget, public FormHooks {
    Q_OBJECT
public:
    explicit Form(const QString &name, QWidget *parent = nullptr);

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    ActivationReturns m_returns;
};

// A modal window.
class DialogForm : public QDialog, public FormHooks {
    Q_OBJECT
public:
    explicit DialogForm(const QString &name, QWidget *parent = nullptr);

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    ActivationReturns m_returns;
};

// Finds a window's control by its name; nothing when it has none.
QWidget *control(QWidget *window, const QString &name);
// Every named control of a window, each name giving what control() gives: for a window
// that looks up many names at once.
QHash<QString, QWidget *> controls(QWidget *window);
// Sets a label box's text or a button's caption; false when the control takes neither.
bool setControlText(QWidget *control, const QString &text);
QString controlText(const QWidget *control);

// Colours of the window designs are written blue-green-red.
QColor bgr(quint32 value);

// 1440 twips to the inch, at the screen's logical resolution.
int twipsToPixelsX(int twips, const QWidget *w = nullptr);
int twipsToPixelsY(int twips, const QWidget *w = nullptr);

} // namespace ui

/*
 * Drives the load, activate and unload hooks of the program's windows from Qt's events, and offers
 * helpers to find controls, read or write their text and convert design units. Showing a window
 * loads it; activation loads it first if need be and then runs activate(), unless
 * ActivationReturns judges it a mere return. An accepted close, or the end of a dialog, unloads
 * it, so the next show loads afresh.
 */
#include "Form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>

namespace ui {

void FormHooks::ensureLoaded()
{
    if (m_loaded)
        return;
    // Set before load() runs, so that an event arriving during the load does not start it a second
    // time.
    m_loaded = true;
    load();
}

void FormHooks::activated()
{
    ensureLoaded();
    activate();
}

void FormHooks::unloaded()
{
    if (!m_loaded)
        return;
    unload();
    m_loaded = false;
}

bool ActivationReturns::isReturn(const QEvent *e)
{
    switch (e->type()) {
    case QEvent::WindowDeactivate: {
        // Qt has made the new window active by the time the old one hears of it.
        QWidget *now = QApplication::activeWindow();
        // Away means no active window of the program at all, or one that is neither a form nor a
        // main window, such as a message box.
        m_away = !now || !(dynamic_cast<FormHooks *>(now) || qobject_cast<QMainWindow *>(now));
        return false;
    }
    case QEvent::WindowActivate: {
        // The mark serves one activation only; the next one counts unless the window goes away
        // again.
        const bool back = m_away;
        m_away = false;
        return back;
    }
    case QEvent::Show:
    case QEvent::Hide:
        // A window shown or hidden starts anew: its next activation counts even if it was last
        // left for a message box.
        m_away = false;
        return false;
    default:
        return false;
    }
}

Form::Form(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
}

bool Form::event(QEvent *e)
{
    // A child of the frame is activated through its sub-window; the frame calls activated().
    if (isWindow() && !m_returns.isReturn(e) && e->type() == QEvent::WindowActivate)
        activated();
    return QWidget::event(e);
}

void Form::showEvent(QShowEvent *e)
{
    ensureLoaded();
    QWidget::showEvent(e);
}

void Form::closeEvent(QCloseEvent *e)
{
    QWidget::closeEvent(e);
    if (e->isAccepted())
        unloaded();
}

DialogForm::DialogForm(const QString &name, QWidget *parent) : QDialog(parent)
{
    setObjectName(name);
}

bool DialogForm::event(QEvent *e)
{
    // isReturn() stands first because it must also see the deactivate, show and hide events to
    // keep its mark right.
    if (!m_returns.isReturn(e) && e->type() == QEvent::WindowActivate)
        activated();
    return QDialog::event(e);
}

void DialogForm::showEvent(QShowEvent *e)
{
    ensureLoaded();
    QDialog::showEvent(e);
}

void DialogForm::done(int r)
{
    // The dialog is hidden and its finished signal sent before unload(), so directly connected
    // slots still find the form loaded.
    QDialog::done(r);
    unloaded();
}

QWidget *control(QWidget *window, const QString &name)
{
    if (!window || name.isEmpty())
        return nullptr;
    return window->findChild<QWidget *>(name);
}

namespace {
// As findChild() looks: a parent's own children first, then each child's in turn.
void collectControls(QObject *parent, QHash<QString, QWidget *> &out)
{
    // The first widget found keeps a name, so a direct child wins over a namesake inside an
    // earlier sibling. Unnamed widgets are left out, but their children are still searched.
    const QObjectList &children = parent->children();
    for (QObject *c : children)
        if (auto *w = qobject_cast<QWidget *>(c); w && !w->objectName().isEmpty() && !out.contains(w->objectName()))
            out.insert(w->objectName(), w);
    for (QObject *c : children)
        collectControls(c, out);
}
} // namespace

QHash<QString, QWidget *> controls(QWidget *window)
{
    QHash<QString, QWidget *> out;
    if (window)
        collectControls(window, out);
    return out;
}

bool setControlText(QWidget *c, const QString &text)
{
    // A null control fails every cast and gives false.
    if (auto *b = qobject_cast<QAbstractButton *>(c))
        b->setText(text);
    else if (auto *l = qobject_cast<QLabel *>(c))
        l->setText(text);
    else if (auto *e = qobject_cast<QLineEdit *>(c))
        e->setText(text);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(c))
        p->setPlainText(text);
    else if (auto *t = qobject_cast<QTextEdit *>(c))
        t->setPlainText(text);
    else if (auto *g = qobject_cast<QGroupBox *>(c))
        g->setTitle(text);
    else
        return false;
    return true;
}

QString controlText(const QWidget *c)
{
    if (auto *b = qobject_cast<const QAbstractButton *>(c))
        return b->text();
    if (auto *l = qobject_cast<const QLabel *>(c))
        return l->text();
    if (auto *e = qobject_cast<const QLineEdit *>(c))
        return e->text();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(c))
        return p->toPlainText();
    if (auto *t = qobject_cast<const QTextEdit *>(c))
        return t->toPlainText();
    if (auto *g = qobject_cast<const QGroupBox *>(c))
        return g->title();
    // An unsupported or null control reads the same as an empty text.
    return {};
}

QColor bgr(quint32 v)
{
    // Red sits in the lowest byte: 0xFF0000 gives red 0, green 0, blue 255.
    return QColor(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff);
}

namespace {
qreal dpi(const QWidget *w, bool x)
{
    // The widget's own resolution goes first, then the primary screen's, and 96 when there is no
    // screen.
    if (w)
        return x ? w->logicalDpiX() : w->logicalDpiY();
    const QScreen *s = QGuiApplication::primaryScreen();
    return s ? (x ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY()) : 96.0;
}
} // namespace

int twipsToPixelsX(int twips, const QWidget *w)
{
    // At 96 dpi a pixel is 15 twips, so 100 twips are 6.67 and round to 7.
    return qRound(twips * dpi(w, true) / 1440.0);
}

int twipsToPixelsY(int twips, const QWidget *w)
{
    return qRound(twips * dpi(w, false) / 1440.0);
}

} // namespace ui

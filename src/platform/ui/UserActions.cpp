/*
 * Tells the database's busy handling where user actions end, and turns its wait notices into a
 * cursor. An event filter on the application catches input before its target does, and the event
 * dispatcher reports when the loop is about to sleep.
 */
#include "UserActions.h"

#include "BusyWait.h"

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>

namespace ui {

namespace {

class ActionBoundary : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            db::busy::endOfAction();
            break;
        default:
            break;
        }
        // The base filter returns false, so the event still reaches its target.
        return QObject::eventFilter(watched, e);
    }
};

} // namespace

void watchUserActions()
{
    // The boundary belongs to the application and the pointer clears itself when it is destroyed,
    // so a new application object can be watched again.
    static QPointer<QObject> installed;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || installed)
        return;
    auto *boundary = new ActionBoundary(app);
    installed = boundary;
    app->installEventFilter(boundary);
    if (QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance(app->thread()))
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, boundary, [] { db::busy::endOfAction(); });
    db::busy::setWaitHook([](bool waiting) {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return;
        // Override cursors form a stack, so each true must be matched by one false.
        if (waiting)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        else
            QGuiApplication::restoreOverrideCursor();
    });
}

} // namespace ui

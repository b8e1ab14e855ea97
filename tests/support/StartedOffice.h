#pragma once

#include "Captions.h"
#include "Frame.h"
#include "TestOffice.h"

#include <QWidget>

namespace test {

// A control of a window by its name; a test that cannot find it ends at once.
template <class T = QWidget> T *child(const QWidget *window, const char *name)
{
    T *c = window ? window->findChild<T *>(QString::fromLatin1(name)) : nullptr;
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// A started program over a temporary office: its frame shown and active, the main menu in it.
struct StartedOffice : TestOffice {
    core::Frame frame{program()};

    StartedOffice()
    {
        startMainMenu(frame);
        if (!makeActive(frame))
            qFatal("the frame did not become active");
    }

    db::Database &db() { return *program().database(); }
    QString message(const char *key) { return core::uzenet(program(), QString::fromLatin1(key)); }
    void addCountries(const QStringList &names)
    {
        for (const QString &n : names)
            db().execute(db::Query(QStringLiteral("INSERT INTO orszagok (orszagnev) VALUES (?)"), {n}));
    }
};

} // namespace test

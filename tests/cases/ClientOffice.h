/*
 * Gives a test a running program whose client window is reached by the steps the search hub takes,
 * with helpers that write rows and drive the window by mouse and keyboard. A test adds its rows
 * first, then calls openClient or openNew. After that, window() and the box helpers find the
 * opened window by name, so they belong after one of those two calls.
 */
#pragma once

#include "CasesWindows.h"
#include "Keres.h"
#include "LockableComboBox.h"
#include "StartedOffice.h"
#include "Ugyfelek.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace test {

// A started program with its frame and main menu, where the client window is opened the
// way the search hub opens it.
struct ClientOffice : StartedOffice {
    ClientOffice() { cases::registerWindows(frame); }

    // A "unev1" in more is overwritten by the argument. The returned key is what openClient and
    // row take.
    qint64 addClient(const QString &unev1, const QVariantMap &more = {})
    {
        QVariantMap columns = more;
        columns.insert(QStringLiteral("unev1"), unev1);
        return test::addRow(db(), QStringLiteral("ugyfelek"), columns);
    }
    // The values are bound, so a code such as 1'2"3 is stored as plain text.
    void addPostalCode(const QString &orszag, const QString &irsz, const QString &hely)
    {
        db().execute(db::Query(QStringLiteral("INSERT INTO irsz (Orszag, IRSZ, Hely) VALUES (?, ?, ?)"), {orszag, irsz, hely}));
    }
    QVariantMap row(qint64 ukod) { return test::storedRow(db(), QStringLiteral("ugyfelek"), QStringLiteral("ukod"), ukod); }
    int clientCount() { return db().select(db::Query("SELECT count(*) FROM ugyfelek")).rows.first().value(0).toInt(); }

    cases::Ugyfelek *window() { return frame.window<cases::Ugyfelek>(QStringLiteral("Ugyfelek"), false); }
    // The hub's way of opening a client: its key into "ksorsz", the fill, then the showing.
    cases::Ugyfelek *openClient(qint64 ukod)
    {
        auto *hub = frame.window<cases::Keres>(QStringLiteral("Keres"));
        // The fill takes no argument: the key reaches it through this box, so the text must be set
        // before ugyffeltolt() runs.
        ui::setControlText(ui::control(hub, QStringLiteral("ksorsz")), QString::number(ukod));
        auto *w = frame.window<cases::Ugyfelek>(QStringLiteral("Ugyfelek"));
        w->ugyffeltolt();
        frame.showWindow(w);
        return w;
    }
    // The hub's "Új": show the window, then start a new client.
    cases::Ugyfelek *openNew()
    {
        auto *w = frame.window<cases::Ugyfelek>(QStringLiteral("Ugyfelek"));
        frame.showWindow(w);
        w->ujugyfel();
        return w;
    }

    // Looks the child up anew on each call. Without a type it gives a line edit; other widgets
    // must name theirs.
    template <class T = QLineEdit> T *box(const char *name) { return test::child<T>(window(), name); }
    core::LockableComboBox *orszag() { return box<core::LockableComboBox>("orszag"); }
    QListWidget *helylista() { return box<QListWidget>("helylista1"); }
    QPushButton *button(const char *name) { return box<QPushButton>(name); }
    void click(const char *name) { QTest::mouseClick(box<QAbstractButton>(name), Qt::LeftButton); }
    static void focus(QWidget *w) { test::focus(w); }
    // Does not select the old text, so a caller that wants to replace it must call selectAll
    // itself.
    void type(QWidget *w, const QString &text)
    {
        focus(w);
        keys(w, text);
    }
    static void keys(QWidget *w, const QString &text) { test::keys(w, text); }
    static QWidget *keyboard() { return test::keyboard(); }
    static void tab(Qt::KeyboardModifiers m = Qt::NoModifier) { test::tab(m); }
};

} // namespace test

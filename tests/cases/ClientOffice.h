#pragma once

#include "CasesWindows.h"
#include "Captions.h"
#include "Frame.h"
#include "Keres.h"
#include "LockableComboBox.h"
#include "PseudoModem.h"
#include "TestOffice.h"
#include "Ugyfelek.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

namespace test {

// A started program with its frame and main menu, where the client window is opened the
// way the search hub opens it.
struct ClientOffice : TestOffice {
    core::Frame frame{program()};

    ClientOffice()
    {
        cases::registerWindows(frame);
        test::startMainMenu(frame);
        if (!test::makeActive(frame))
            qFatal("the frame did not become active");
    }

    db::Database &db() { return *program().database(); }
    QString message(const char *key) { return core::uzenet(program(), QString::fromLatin1(key)); }

    qint64 addClient(const QString &unev1, const QVariantMap &more = {})
    {
        QStringList columns{QStringLiteral("unev1")};
        QStringList marks{QStringLiteral("?")};
        QVariantList values{unev1};
        for (auto it = more.cbegin(); it != more.cend(); ++it) {
            columns << it.key();
            marks << QStringLiteral("?");
            values << it.value();
        }
        db().execute(db::Query(QStringLiteral("INSERT INTO ugyfelek (%1) VALUES (%2)").arg(columns.join(','), marks.join(',')), values));
        return db().lastInsertId();
    }
    void addCountries(const QStringList &names)
    {
        for (const QString &n : names)
            db().execute(db::Query(QStringLiteral("INSERT INTO orszagok (orszagnev) VALUES (?)"), {n}));
    }
    void addPostalCode(const QString &orszag, const QString &irsz, const QString &hely)
    {
        db().execute(db::Query(QStringLiteral("INSERT INTO irsz (Orszag, IRSZ, Hely) VALUES (?, ?, ?)"), {orszag, irsz, hely}));
    }
    // The row as the database holds it; empty when there is none.
    QVariantMap row(qint64 ukod)
    {
        const db::Database::Rows r = db().select(db::Query(QStringLiteral("SELECT * FROM ugyfelek WHERE ukod = ?"), {ukod}));
        QVariantMap out;
        if (!r.rows.isEmpty())
            for (int i = 0; i < r.fields.size(); ++i)
                out.insert(r.fields[i], r.rows.first().value(i));
        return out;
    }
    int clientCount() { return db().select(db::Query("SELECT count(*) FROM ugyfelek")).rows.first().value(0).toInt(); }

    cases::Ugyfelek *window() { return frame.window<cases::Ugyfelek>(QStringLiteral("Ugyfelek"), false); }
    // The hub's way of opening a client: its key into "ksorsz", the fill, then the showing.
    cases::Ugyfelek *openClient(qint64 ukod)
    {
        auto *hub = frame.window<cases::Keres>(QStringLiteral("Keres"));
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

    template <class T = QLineEdit> T *box(const char *name)
    {
        T *b = window() ? window()->findChild<T *>(QString::fromLatin1(name)) : nullptr;
        if (!b)
            qFatal("no control %s", name);
        return b;
    }
    core::LockableComboBox *orszag() { return box<core::LockableComboBox>("orszag"); }
    QListWidget *helylista() { return box<QListWidget>("helylista1"); }
    QPushButton *button(const char *name) { return box<QPushButton>(name); }
    void click(const char *name) { QTest::mouseClick(box<QAbstractButton>(name), Qt::LeftButton); }
    // Focus into a box the way a user does, by clicking it.
    void focus(QWidget *w)
    {
        w->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }
    void type(QWidget *w, const QString &text)
    {
        focus(w);
        keys(w, text);
    }
    // Key presses with their characters, accented letters too; to where the keyboard is
    // when no widget is given.
    static void keys(QWidget *w, const QString &text)
    {
        for (const QChar c : text) {
            QWidget *to = w ? w : keyboard();
            if (c.unicode() < 0x80)
                QTest::keyClick(to, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, to, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // Where the keyboard goes now: an open drop-down list has it before the focused box.
    static QWidget *keyboard()
    {
        if (QWidget *popup = QApplication::activePopupWidget())
            return popup->focusWidget() ? popup->focusWidget() : popup;
        return QApplication::focusWidget();
    }
    static void tab(Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(keyboard(), Qt::Key_Tab, m); }
};

// Answers each box and, while the dialler's box is open, reads what the modem got.
struct ModemBoxes : RecordingBoxes {
    std::function<void()> whileOpen;
    ui::Answer show(ui::BoxStyle style, const QString &text) override
    {
        if (whileOpen)
            whileOpen();
        return RecordingBoxes::show(style, text);
    }
};

// What the contact buttons of a window reach: a modem on a pseudo-terminal as COM1, and a
// Start.exe that writes its arguments into the file "args" of the program folder.
struct ContactStandIns {
    explicit ContactStandIns(ClientOffice &o) : office(o), args(o.programFolder() + "/args")
    {
        QSettings(o.programFolder() + "/kalvora.conf", QSettings::IniFormat).setValue("serial/com1", modem.device());
        o.db().execute(db::Query("UPDATE parameterek SET modemport = '1', tonepulse = 1, elotag = ''"));
        o.clock.stepMs = 1000;
        o.program().services().boxes = &boxes;
        boxes.whileOpen = [this] { received = modem.receive(); };
        writeFile(o.programFolder() + "/Start.exe",
                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$(dirname \"$0\")/args.tmp\"\n"
                  "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n");
        QFile::setPermissions(o.programFolder() + "/Start.exe", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~ContactStandIns() { office.program().services().boxes = &office.boxes; }
    ContactStandIns(const ContactStandIns &) = delete;
    ContactStandIns &operator=(const ContactStandIns &) = delete;

    ClientOffice &office;
    Modem modem;
    ModemBoxes boxes;
    QByteArray received;
    const QString args;
};

} // namespace test

// Runs on a virtual X display: the titles checked are those the window system is given.
#include "Application.h"
#include "Controls.h"
#include "MessageBoxes.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <cstring>
#include <xcb/xcb.h>

namespace {

// The title the window manager reads from a window: _NET_WM_NAME, else WM_NAME.
QString xTitle(QWidget *w)
{
    // Null when Qt runs on a platform plugin other than X11; the marker text then fails the
    // comparison instead of crashing the test.
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return QStringLiteral("<no X11>");
    xcb_connection_t *c = x11->connection();
    auto atom = [c](const char *name) {
        // The 0 is only_if_exists, so the server creates the atom if nobody has used the name yet.
        // The reply belongs to the caller, and free() also accepts the null a failed request
        // gives.
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(r);
        return a;
    };
    // The first property that exists wins, even with an empty value: an empty _NET_WM_NAME gives
    // an empty title and WM_NAME is not asked.
    for (const xcb_atom_t property : {atom("_NET_WM_NAME"), xcb_atom_t(XCB_ATOM_WM_NAME)}) {
        // The length 1024 counts 32-bit units, so up to 4096 bytes of title are read.
        xcb_get_property_reply_t *r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, xcb_window_t(w->winId()), property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
        if (!r)
            continue;
        // The value is not null-terminated, so its length must be passed. fromUtf8 copies the
        // bytes, which lets the reply be freed before the title is returned.
        const QString title =
            QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        // A property that is not set still gets a reply, with type None. This tells "no title"
        // from "empty title".
        const bool set = r->type != XCB_ATOM_NONE;
        free(r);
        if (set)
            return title;
    }
    return QStringLiteral("<none>");
}

struct Seen {
    QString title;
    QStringList buttons;
};

// Shows a box as the program does and reads what the window system got while it is open.
Seen showBox(ui::BoxStyle style)
{
    Seen seen;
    QTimer poll;
    // show() does not return until the box is closed, so the reading happens in a timer that fires
    // in the box's own event loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A tick that comes before the box is up does nothing, and the next one 20 ms later tries
        // again.
        if (!box || !box->isVisible())
            return;
        // Stopped before processEvents(), which could otherwise deliver another timeout and enter
        // this function a second time.
        poll.stop();
        QCoreApplication::processEvents();
        seen.title = xTitle(box);
        for (QAbstractButton *b : box->buttons())
            seen.buttons << b->text();
        // Button order depends on the platform's layout, so the texts are sorted and the expected
        // lists must be in sorted order too.
        seen.buttons.sort();
        // Closes the box, which lets show() return.
        box->done(0);
    });
    poll.start(20);
    ui::WidgetMessageBoxes().show(style, QStringLiteral("text"));
    return seen;
}

} // namespace

class TestTitles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void boxesCarryTheirTitlesAlone_data();
    void boxesCarryTheirTitlesAlone();
    void boxButtonsSpeakTheLanguage_data();
    void boxButtonsSpeakTheLanguage();
    void windowsWithoutTitleStayBlank();
};

void TestTitles::initTestCase()
{
    // A skip in initTestCase skips the test functions as well.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X display (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
    ui::setUpApplication();
}

void TestTitles::boxesCarryTheirTitlesAlone_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("title");
    QTest::newRow("information") << int(ui::BoxStyle::Information) << "Kalvora";
    QTest::newRow("confirmation: empty") << int(ui::BoxStyle::Confirmation) << "";
    QTest::newRow("quit question") << int(ui::BoxStyle::Quit) << "EXIT";
    QTest::newRow("restore question") << int(ui::BoxStyle::Restore) << "Kalvora";
    QTest::newRow("date refusal: empty") << int(ui::BoxStyle::DateRefusal) << "";
    QTest::newRow("error report") << int(ui::BoxStyle::ErrorReport) << "Kalvora";
}

// Nothing is added to a title ("EXIT — Kalvora"), and an empty one gets no name put in.
void TestTitles::boxesCarryTheirTitlesAlone()
{
    QFETCH(int, style);
    QFETCH(QString, title);
    // trimmed() lets a title made only of blanks count as empty.
    QCOMPARE(showBox(ui::BoxStyle(style)).title.trimmed(), title);
}

void TestTitles::boxButtonsSpeakTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("yesNo");
    QTest::addColumn<QStringList>("ok");
    QTest::newRow("Hungarian") << "hu" << QStringList{"&Igen", "&Nem"} << QStringList{"OK"};
    QTest::newRow("German") << "de" << QStringList{"&Ja", "&Nein"} << QStringList{"OK"};
    // "&No" stands before "&Yes" because showBox() sorts the texts.
    QTest::newRow("English") << "en" << QStringList{"&No", "&Yes"} << QStringList{"OK"};
}

void TestTitles::boxButtonsSpeakTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, yesNo);
    QFETCH(QStringList, ok);
    QVERIFY(ui::useQtTranslations(language));
    QCOMPARE(showBox(ui::BoxStyle::Confirmation).buttons, yesNo);
    QCOMPARE(showBox(ui::BoxStyle::Information).buttons, ok);
    // Puts English back so that the tests that follow do not run in this row's language.
    ui::useQtTranslations(QStringLiteral("en"));
}

void TestTitles::windowsWithoutTitleStayBlank()
{
    QDialog d;
    ui::setDesignTitle(&d, QString());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QCOMPARE(xTitle(&d).trimmed(), QString());
    // Sets a title on the window while it is already shown, so a later change must reach the
    // window system too.
    ui::setDesignTitle(&d, QStringLiteral("Adatok helye"));
    QCoreApplication::processEvents();
    QCOMPARE(xTitle(&d), QStringLiteral("Adatok helye"));
}

QTEST_MAIN(TestTitles)
#include "tst_titles.moc"

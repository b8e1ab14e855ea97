// Saves a picture of each window of the program in each of the three languages, over a
// small office of its own, so that anyone can look at what a user sees:
//     xvfb-run -a build/bin/kalvora-screenshots shots/
#include "Alap.h"
#include "Application.h"
#include "CasesWindows.h"
#include "Captions.h"
#include "DatabaseErrors.h"
#include "DemoOffice.h"
#include "Frame.h"
#include "NewOffice.h"
#include "Printers.h"
#include "Program.h"
#include "RegistersWindows.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

class Boxes : public ui::MessageBoxes {
public:
    ui::Answer show(ui::BoxStyle style, const QString &text) override
    {
        std::printf("box: %s\n", qPrintable(text));
        return ui::boxLook(style).defaultAnswer;
    }
};

// Pictures each modal window once it is shown, then closes it. The printer dialog
// prints to the PDF file named in printTo, when there is one.
class Dialogs : public ui::DialogRunner {
public:
    QString folder;
    int language = 1;
    QString printTo;
    int run(QDialog &dialog) override
    {
        dialog.show();
        dialog.activateWindow();
        settle();
        // The postal-code register with a country chosen, as a user sees it at work.
        if (auto *countries = dialog.findChild<QListWidget *>(QStringLiteral("orszlst")); countries && countries->count()) {
            countries->setCurrentRow(0);
            settle();
        }
        QString name = dialog.objectName();
        // The list editor once per list.
        if (auto *mode = dialog.findChild<QLineEdit *>(QStringLiteral("hivo")))
            name += QLatin1Char('-') + mode->text();
        const QString file = QStringLiteral("%1/%2-%3.png").arg(folder, name).arg(language);
        dialog.grab().save(file);
        std::printf("%s\n", qPrintable(file));
        if (auto *print = qobject_cast<QPrintDialog *>(&dialog); print && !printTo.isEmpty()) {
            print->accept();
            print->printer()->setOutputFileName(printTo);
            std::printf("%s\n", qPrintable(printTo));
            printTo.clear();
            return QDialog::Accepted;
        }
        dialog.reject();
        return QDialog::Rejected;
    }
};

// The printed lists go to PDF files, for which no printer needs to be installed.
class PdfPrinters : public ui::SystemPrinters {
public:
    using ui::SystemPrinters::SystemPrinters;
    bool installed() override { return true; }
};

void save(QWidget *w, const QString &file)
{
    settle();
    w->grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

// A real box of each style a user meets most, pictured while it is open.
void saveBox(ui::BoxStyle style, const QString &text, const QString &file)
{
    QTimer::singleShot(200, [file] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            box->grab().save(file);
            std::printf("%s\n", qPrintable(file));
            box->close();
        }
    });
    ui::WidgetMessageBoxes().show(style, text);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::setUpApplication();
    const QString out = QDir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots")).absolutePath();
    QDir().mkpath(out);

    QTemporaryDir dir;
    const QString programFolder = dir.filePath(QStringLiteral("program"));
    const QString dataFolder = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(programFolder);
    const QString password = core::randomPassword();
    core::writeAccountSettings(programFolder + QStringLiteral("/kalvora.conf"), QStringLiteral("Dorvanek"), password);
    const db::Account account{dataFolder + QStringLiteral("/vemtar.mdw"), QStringLiteral("Dorvanek"), password};
    core::createOffice(dataFolder, account);
    {
        QFile ini(programFolder + QStringLiteral("/velk.ini"));
        ini.open(QIODevice::WriteOnly);
        ini.write((QStringLiteral("\"path=") + dataFolder + QStringLiteral("\"\r\n")).toUtf8());
    }
    tools::fillDemoOffice(*db::Database::open(dataFolder + QStringLiteral("/Kalvora.mdb"), account), tools::demoPassword());

    Boxes boxes;
    Dialogs dialogs;
    dialogs.folder = out;
    io::Clock clock;
    PdfPrinters printers(dialogs);
    for (int language = 1; language <= 3; ++language) {
        db::Database::open(dataFolder + QStringLiteral("/Kalvora.mdb"), account)
            ->execute(db::Query("UPDATE parameterek SET alapnyelv = ?", {language}));
        dialogs.language = language;
        core::Program program(programFolder, core::Services{&boxes, &dialogs, &clock, nullptr, nullptr, &printers});
        core::Frame frame(program);
        cases::registerWindows(frame);
        registers::registerWindows(frame);
        if (const QScreen *s = QGuiApplication::primaryScreen())
            frame.setGeometry(s->availableGeometry());
        frame.show();
        if (!frame.showMainMenu())
            return 1;
        core::Alap *menu = frame.mainMenu();
        save(&frame, QStringLiteral("%1/Alap-%2.png").arg(out).arg(language));
        for (const char *button : {"g8", "g9", "g5", "g6", "g7", "g10"})
            menu->press(QString::fromLatin1(button));
        frame.showCaptionTable();
        save(&frame, QStringLiteral("%1/felir-%2.png").arg(out).arg(language));
        frame.unloadWindow(QStringLiteral("felir"));
        if (frame.captionTable())
            frame.captionTable()->parentWidget()->close();
        for (const char *mode : {"g3", "g4"}) {
            menu->press(QString::fromLatin1(mode));
            save(&frame, QStringLiteral("%1/keres-%2-%3.png").arg(out, QString::fromLatin1(mode)).arg(language));
            // Its printed list: pdftoppm -png makes pictures of the pages.
            dialogs.printTo = QStringLiteral("%1/print-%2-%3.pdf").arg(out, QString::fromLatin1(mode)).arg(language);
            if (QWidget *hub = frame.window(QStringLiteral("Keres"), false))
                hub->findChild<QPushButton *>(QStringLiteral("g5"))->click();
            if (QLatin1String(mode) == QLatin1String("g4")) {
                // The first case of the list, each of its tabs, then a new case with its "+".
                if (auto *details = qobject_cast<QPushButton *>(ui::control(frame.window(QStringLiteral("Keres")), QStringLiteral("g4"))))
                    details->click();
                if (QWidget *caseWindow = frame.window(QStringLiteral("Ugyek"), false)) {
                    auto *tabs = caseWindow->findChild<QTabWidget *>(QStringLiteral("SSTab1"));
                    for (int tab = 0; tabs && tab < tabs->count(); ++tab) {
                        tabs->setCurrentIndex(tab);
                        save(&frame, QStringLiteral("%1/Ugyek-%2-%3.png").arg(out).arg(tab).arg(language));
                    }
                    if (auto *ujugy = caseWindow->findChild<QPushButton *>(QStringLiteral("g3")))
                        ujugy->click();
                    save(&frame, QStringLiteral("%1/Ugyek-new-%2.png").arg(out).arg(language));
                    frame.unloadWindow(QStringLiteral("Ugyek"));
                    settle();
                }
            }
            frame.unloadWindow(QStringLiteral("Keres"));
            settle();
            frame.showMainMenu();
        }
        for (const char *tool : {"g12", "g13"}) {
            menu->press(QString::fromLatin1(tool));
            const QString name = QString::fromLatin1(qstrcmp(tool, "g12") == 0 ? "fBackup" : "fRestore");
            save(&frame, QStringLiteral("%1/%2-%3.png").arg(out, name).arg(language));
            if (QWidget *w = frame.window(name, false))
                QMetaObject::invokeMethod(w->findChild<QWidget *>(QStringLiteral("cmdCancel")), "click");
            settle();
        }
        // The first client of the list, opened from the hub as a user opens it.
        QString placeCaption;
        menu->press(QStringLiteral("g3"));
        if (auto *details = qobject_cast<QPushButton *>(ui::control(frame.window(QStringLiteral("Keres")), QStringLiteral("g4"))))
            details->click();
        if (QWidget *client = frame.window(QStringLiteral("Ugyfelek"), false)) {
            save(&frame, QStringLiteral("%1/Ugyfelek-%2.png").arg(out).arg(language));
            placeCaption = ui::controlText(ui::control(client, QStringLiteral("sz6")));
        }
        frame.unloadWindow(QStringLiteral("Ugyfelek"));
        frame.unloadWindow(QStringLiteral("Keres"));
        settle();
        frame.showMainMenu();
        // The partners register with the first partner chosen, then after a save, when its
        // grid takes the language's headings.
        menu->press(QStringLiteral("g11"));
        if (QWidget *partners = frame.window(QStringLiteral("Partnerek"), false)) {
            auto *grid = partners->findChild<QTableView *>(QStringLiteral("DataGrid2"));
            if (grid && grid->model()->rowCount() > 0)
                emit grid->activated(grid->model()->index(0, 1));
            save(&frame, QStringLiteral("%1/Partnerek-%2.png").arg(out).arg(language));
            for (const char *button : {"g4", "g5"})
                if (auto *b = partners->findChild<QPushButton *>(QString::fromLatin1(button)))
                    b->click();
            save(&frame, QStringLiteral("%1/Partnerek-saved-%2.png").arg(out).arg(language));
            frame.unloadWindow(QStringLiteral("Partnerek"));
            settle();
        }
        // The list editor as the case window's "+" opens it, beside the frame.
        frame.open(QStringLiteral("Egyebadat"), QStringLiteral("21"));
        if (auto *editor = frame.findChild<QDialog *>(QStringLiteral("Egyebadat"))) {
            editor->activateWindow();
            save(editor, QStringLiteral("%1/Egyebadat-21-%2.png").arg(out).arg(language));
            editor->reject();
            settle();
        }
        saveBox(ui::BoxStyle::Confirmation, core::uzenet(program, QStringLiteral("torol")),
                QStringLiteral("%1/box-torol-%2.png").arg(out).arg(language));
        db::DbError tooLong(db::ErrorCode::ValueTooLong, QString());
        tooLong.setColumn(QStringLiteral("uhely"), 50);
        saveBox(ui::BoxStyle::PlatformError, core::dbErrorText(program, tooLong, placeCaption),
                QStringLiteral("%1/box-dberror-%2.png").arg(out).arg(language));
        // Last: an opened login takes every right away until somebody logs in.
        menu->press(QStringLiteral("g1"));
        frame.hide(); // not finish(): a quit would end every later modal box at once
    }
    return 0;
}

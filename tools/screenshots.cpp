// Saves a picture of each window of the program in each of the three languages, over a
// small office of its own, so that anyone can look at what a user sees:
//     xvfb-run -a build/bin/kalvora-screenshots shots/
#include "Alap.h"
#include "CasesWindows.h"
#include "Controls.h"
#include "Frame.h"
#include "NewOffice.h"
#include "Program.h"
#include "RegistersWindows.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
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

// Pictures each modal window once it is shown, then closes it.
class Dialogs : public ui::DialogRunner {
public:
    QString folder;
    int language = 1;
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
        dialog.reject();
        return QDialog::Rejected;
    }
};

void save(QWidget *w, const QString &file)
{
    settle();
    w->grab().save(file);
    std::printf("%s\n", qPrintable(file));
}

void fill(db::Database &d)
{
    d.execute(db::Query("INSERT INTO orszagok (orszagnev) VALUES ('Magyarország'), ('Ausztria'), ('Németország')"));
    d.execute(db::Query("INSERT INTO ugyvedek (ugyvednev) VALUES ('Dr. Kovács Éva'), ('Dr. Szabó Ákos')"));
    d.execute(db::Query("INSERT INTO tipusok (tipus) VALUES ('Polgári'), ('Munkaügyi')"));
    d.execute(db::Query("INSERT INTO felhasznalo (felhnev, loginnev, jelszo, felhnyelv, felhjog, alapugyv) VALUES "
                        "('Rendszergazda', 'ADMIN', '', 1, '11111111111111111111', 'Dr. Kovács Éva')"));
    const char *clients[][5] = {{"Árvai Zsófia", "Magyarország", "1052", "Budapest", "Váci utca 12."},
                                {"Bakos és Társa Kft.", "Magyarország", "6720", "Szeged", "Kárász utca 3."},
                                {"Czakó Ödön", "Magyarország", "9021", "Győr", "Baross Gábor út 7."},
                                {"Huber GmbH", "Ausztria", "1010", "Wien", "Graben 21"}};
    for (const auto &c : clients)
        d.execute(db::Query("INSERT INTO ugyfelek (unev1, uorszag, uirsz, uhely, uutca, ucegprivat) VALUES (?, ?, ?, ?, ?, 0)",
                            {QString::fromUtf8(c[0]), QString::fromUtf8(c[1]), QString::fromUtf8(c[2]),
                             QString::fromUtf8(c[3]), QString::fromUtf8(c[4])}));
    d.execute(db::Query("INSERT INTO ugyek (ugyszam, ugyfelkod, ugytipus, ugyved, kezdet, zaras, ellnev) VALUES "
                        "('2/2024', 1, 'Polgári', 'Dr. Kovács Éva', '2024.01.15', ' ', 'Nagy Péter'), "
                        "('10/2024', 2, 'Munkaügyi', 'Dr. Szabó Ákos', '2024.03.02', ' ', 'Kiss Anna')"));
    const char *partners[][7] = {
        {"Dunai Fordítóiroda Bt.", "Magyarország", "1052", "Budapest", "Petőfi Sándor utca 6.", "+36 1 266 1234", "+36 30 123 4567"},
        {"Ökrös Tamás végrehajtó", "Magyarország", "6720", "Szeged", "Tisza Lajos körút 21.", "+36 62 420 111", ""},
        {"Weber & Söhne Rechtsanwälte", "Ausztria", "1010", "Wien", "Kärntner Straße 12", "+43 1 512 3456", "+43 664 123"}};
    for (const auto &p : partners)
        d.execute(db::Query("INSERT INTO partner (pnev1, porszag, pirsz, phely, putca, ptel1, ptel2, pemail) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, 'iroda@example.hu')",
                            {QString::fromUtf8(p[0]), QString::fromUtf8(p[1]), QString::fromUtf8(p[2]), QString::fromUtf8(p[3]),
                             QString::fromUtf8(p[4]), QString::fromUtf8(p[5]), QString::fromUtf8(p[6])}));
    d.execute(db::Query("INSERT INTO irsz (IRSZ, Hely, Orszag) VALUES ('1052', 'Budapest', 'Magyarország'), "
                        "('6720', 'Szeged', 'Magyarország'), ('9021', 'Győr', 'Magyarország'), "
                        "('1010', 'Wien', 'Ausztria')"));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Kalvora"));
    QApplication::setWindowIcon(ui::programIcon());
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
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
    fill(*db::Database::open(dataFolder + QStringLiteral("/Kalvora.mdb"), account));

    Boxes boxes;
    Dialogs dialogs;
    dialogs.folder = out;
    io::Clock clock;
    for (int language = 1; language <= 3; ++language) {
        db::Database::open(dataFolder + QStringLiteral("/Kalvora.mdb"), account)
            ->execute(db::Query("UPDATE parameterek SET alapnyelv = ?", {language}));
        dialogs.language = language;
        core::Program program(programFolder, core::Services{&boxes, &dialogs, &clock});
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
            frame.unloadWindow(QStringLiteral("Keres"));
            settle();
            frame.showMainMenu();
        }
        if (QWidget *client = frame.window(QStringLiteral("Ugyfelek"))) {
            frame.showWindow(client);
            save(&frame, QStringLiteral("%1/Ugyfelek-%2.png").arg(out).arg(language));
        }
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
        // Last: an opened login takes every right away until somebody logs in.
        menu->press(QStringLiteral("g1"));
        frame.finish(0);
    }
    return 0;
}

#pragma once

#include "Clock.h"
#include "DialogRunner.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "Printers.h"
#include "Program.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace core {
class Frame;
}

namespace test {

// Records each box the program shows and answers from a queue (the box's default
// answer when the queue is empty).
class RecordingBoxes : public ui::MessageBoxes {
public:
    struct Box {
        ui::BoxStyle style;
        QString title;
        QString text;
    };
    ui::Answer show(ui::BoxStyle style, const QString &text) override;

    QList<Box> shown;
    QList<ui::Answer> answers;
    QStringList texts() const;
};

// Runs a modal window by handing it to a callback instead of waiting for a user.
class ScriptedDialogs : public ui::DialogRunner {
public:
    int run(QDialog &dialog) override;

    std::function<void(QDialog &)> script;
    QStringList shown; // object names of the windows run
};

// Stands in for the system's printers: installed or not, a printer dialog answered from a
// flag, and every document released kept for the test. Texts are measured in the default
// font at 1440 dots per inch, one dot a twip.
class RecordingPrinters : public ui::Printers {
public:
    bool installed() override { return hasPrinter; }
    std::unique_ptr<ui::PageCanvas> choose(QWidget *parent, const QString &documentName) override;

    bool hasPrinter = true;
    bool accept = true;
    QSizeF paper{11906, 16838}; // A4, in twips
    int failAtPage = 0;         // the printer fails as this page begins; 0: never
    QStringList dialogs;        // the document names the printer dialog was shown for
    QList<ui::PrintedDocument> printed;
};

// Records each file dialog and answers from a queue: a path, or an empty text for a
// cancelled dialog (also when the queue is empty).
class ScriptedFiles : public ui::FileDialogs {
public:
    QString choose(QWidget *, const ui::FileRequest &request) override
    {
        asked << request;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }

    QList<ui::FileRequest> asked;
    QStringList answers;
};

// Each reading moves the time on by stepMs, so a busy wait ends without real waiting.
class FixedClock : public io::Clock {
public:
    QDateTime now() const override
    {
        const QDateTime t = time;
        time = time.addMSecs(stepMs);
        return t;
    }
    mutable QDateTime time{QDate(2026, 12, 19), QTime(9, 30)};
    qint64 stepMs = 0;
};

// A temporary office: a program folder with velk.ini and kalvora.conf, and a data
// folder with a new database and workgroup file.
class TestOffice {
public:
    static constexpr const char *kPassword = "test-account-password";

    explicit TestOffice(bool withDatabase = true);

    QString programFolder() const { return m_dir.path() + QStringLiteral("/program"); }
    QString dataFolder() const { return m_dir.path() + QStringLiteral("/data"); }
    QString databasePath() const { return dataFolder() + QStringLiteral("/Kalvora.mdb"); }
    QString workgroupPath() const { return dataFolder() + QStringLiteral("/vemtar.mdw"); }
    QString path(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    core::Program &program() { return *m_program; }
    // Opens the database straight through the layer, without the program's open.
    std::unique_ptr<db::Database> openDirect() const;
    void writeSettings(const QByteArray &content) const;
    // What hiba.txt beside the program holds; empty when there is none.
    QString errorLog() const;

    RecordingBoxes boxes;
    ScriptedDialogs dialogs;
    FixedClock clock;
    ScriptedFiles files;
    RecordingPrinters printers;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<core::Program> m_program;
};

// Shows the frame and starts the main menu in it, as the program does; a test that
// cannot start ends at once.
void startMainMenu(core::Frame &frame);
// Makes the window the active one and waits until it is; false when it never becomes so.
bool makeActive(QWidget &window);

// The caption of the Yes button of Qt's message boxes, in the language Qt speaks now.
QString qtYesText();

QByteArray readFile(const QString &path);
// Makes a file that even the superuser cannot write (read-only, and immutable where the
// program runs as root), or writable again; false where the file system cannot.
bool makeUnwritable(const QString &path, bool on);
void writeFile(const QString &path, const QByteArray &content);

// A row with the given columns; gives its AutoNumber key.
qint64 addRow(db::Database &d, const QString &table, const QVariantMap &columns);
// The row as the database holds it; empty when there is none.
QVariantMap storedRow(const db::Database &d, const QString &table, const QString &keyColumn, const QVariant &key);

// The user's keyboard and mouse.
// Where the keyboard goes now: an open drop-down list has it before the focused box.
QWidget *keyboard();
// Key presses with their characters, accented letters and emoji too; to where the keyboard
// is when no widget is given.
void keys(QWidget *w, const QString &text);
void tab(Qt::KeyboardModifiers m = Qt::NoModifier);
// Focus into a box the way a user does, by clicking it.
void focus(QWidget *w);

} // namespace test

#pragma once

#include "DbError.h"
#include "Form.h"

class QPushButton;

namespace core {

class Frame;
class Program;

// The wait cursor while files are copied and checked and the database opened again.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// What the backup and the restore window share: the design (a frame with "&Start" and
// "&Cancel"), the place at load, the rights test and the reports, and the open of the
// database after the copy. Never captioned.
class FileCopyWindow : public ui::Form {
    Q_OBJECT
public:
    // The common dialog's filter of both windows.
    static constexpr const char *kFilter = "Backup files (*.bck) |*.bck|";

    void start(); // "&Start"
    void cancel(); // "&Cancel"

protected:
    FileCopyWindow(Program &program, Frame &frame, const QString &name, const QString &title, int topTwips);

    void load() override;
    bool event(QEvent *e) override;
    virtual void run() = 0;

    // The open of the program's start again. False when it failed: `error` says why, or is
    // empty when the open has told the user itself and the program is to end.
    bool reopen(QString &error);
    // What went wrong, CR LF, the window's message, in one box.
    void report(const QString &error, const QString &message);
    // The platform's own words of a failure, for hiba.txt: the user reads them in the
    // program's language.
    void logFailure(const QString &detail);
    void logFailure(const db::DbError &e);
    // After the open again: the message of the finished operation and back to the main
    // menu; or the report of the copy that failed, the window staying for another try; or,
    // when no database could be opened, the report and the end of the program.
    void conclude(bool opened, const QString &copyError, const QString &openError, const QString &failed,
                  const QString &done);

    Program &m_program;
    Frame &m_frame;

private:
    void unloadSelf();

    int m_top;
    QString m_programEnds; // looked up at the start, in the language of the user who started
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace core

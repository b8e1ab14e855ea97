/*
 * Holds what the backup and restore windows have in common. The Start button checks the user's
 * right, looks up the text for a forced end and hands over to the derived run. That run closes the
 * database, does its file work, calls reopen and passes the results to conclude, which picks
 * between success, another try and the end of the program. Failures are logged in their raw form,
 * while the user gets a translated text.
 */
#include "FileCopyWindow.h"

#include "BackupRestore.h"
#include "Captions.h"
#include "DatabaseErrors.h"
#include "DatabaseOpen.h"
#include "ErrorLog.h"
#include "Frame.h"
#include "Program.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace core {

namespace {

QPushButton *boldButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    // At 96 dpi a pixel is 15 twips, so the smallest button is 81 by 33 pixels.
    b->setMinimumSize(ui::twipsToPixelsX(1215, parent), ui::twipsToPixelsY(495, parent));
    return b;
}

} // namespace

BusyCursor::BusyCursor()
{
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore; the
    // destructor gives it on an exception as well.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyCursor::~BusyCursor()
{
    QApplication::restoreOverrideCursor();
}

FileCopyWindow::FileCopyWindow(Program &program, Frame &frame, const QString &name, const QString &title,
                               int topTwips)
    : ui::Form(name), m_program(program), m_frame(frame), m_top(topTwips)
{
    setWindowTitle(title);
    auto *frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    m_ok = boldButton(frame1, QStringLiteral("cmdOk"), QStringLiteral("&Start"));
    m_cancel = boldButton(frame1, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    auto *buttons = new QHBoxLayout(frame1);
    buttons->setContentsMargins(ui::twipsToPixelsX(240, this), ui::twipsToPixelsY(240, this),
                                ui::twipsToPixelsX(240, this), ui::twipsToPixelsY(240, this));
    buttons->setSpacing(ui::twipsToPixelsX(360, this));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(ui::twipsToPixelsX(120, this), ui::twipsToPixelsY(60, this),
                               ui::twipsToPixelsX(120, this), ui::twipsToPixelsY(120, this));
    layout->addWidget(frame1);
    connect(m_ok, &QPushButton::clicked, this, &FileCopyWindow::start);
    connect(m_cancel, &QPushButton::clicked, this, &FileCopyWindow::cancel);
    // Comes last, since the size hint is right only once the layouts hold both buttons.
    setFixedSize(sizeHint());
}

bool FileCopyWindow::event(QEvent *e)
{
    // A small fixed tool window: its title and a close box, nothing to minimize or enlarge.
    if (e->type() == QEvent::ParentChange) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
            sub->setWindowIcon(windowIcon());
        }
    }
    return ui::Form::event(e);
}

void FileCopyWindow::load()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    QWidget *moved = sub ? static_cast<QWidget *>(sub) : this;
    // The sub-window gets its final size before it is moved, because the centring below uses its
    // width. On a screen 1920 wide, a window of 300 goes to 960 - 150 = 810.
    if (sub) {
        sub->adjustSize();
        sub->setFixedSize(sub->sizeHint());
    }
    // Centred on the screen's width, as the main menu lays its buttons out.
    const QScreen *s = screen();
    const int screenWidth = s ? s->geometry().width() : moved->width();
    moved->move(screenWidth / 2 - moved->width() / 2, ui::twipsToPixelsY(m_top, this));
}

void FileCopyWindow::start()
{
    // Each attempt needs the right: a failed one has ended the login.
    if (!m_program.hasRight(12)) {
        m_program.boxes().show(ui::BoxStyle::Information, uzenet(m_program, QStringLiteral("nincsjog")));
        return;
    }
    // Fetched before run closes the database, as conclude needs it just when no database could be
    // opened.
    m_programEnds = copyProblemText(m_program, CopyProblem::ProgramEnds);
    run();
}

void FileCopyWindow::cancel()
{
    // Closing only schedules the deletion of this window, so m_frame can still be used on the next
    // line.
    unloadSelf();
    m_frame.showMainMenu();
}

// Through the frame, which hands the closed window out no more.
void FileCopyWindow::unloadSelf()
{
    m_frame.unloadWindow(objectName());
}

bool FileCopyWindow::reopen(QString &error)
{
    // The restore passes the same string to a second open; a text left from the first would be
    // reported as the second's failure.
    error.clear();
    try {
        return adatmegnyit(m_program) == OpenResult::Opened;
    } catch (const db::DbError &e) {
        logFailure(e);
        error = dbErrorText(m_program, e);
        return false;
    }
}

void FileCopyWindow::logFailure(const QString &detail)
{
    // The entry names the window as the module and the Start button as the place, whichever step
    // failed.
    hibanaplo(m_program, objectName(), m_ok->objectName(), detail);
}

void FileCopyWindow::logFailure(const db::DbError &e)
{
    logFailure(QString::number(e.number()) + QLatin1Char(' ') + e.text());
}

void FileCopyWindow::report(const QString &error, const QString &message)
{
    m_program.boxes().show(ui::BoxStyle::ErrorReport, ui::errorReportText(error, message));
}

void FileCopyWindow::conclude(bool opened, const QString &copyError, const QString &openError, const QString &failed,
                              const QString &done)
{
    // Tested before the copy's error, since without a database the program cannot go on even if
    // the copy itself succeeded.
    if (!opened) {
        QStringList why;
        if (!copyError.isEmpty())
            why << copyError;
        // The same text from both steps is shown once.
        if (!openError.isEmpty() && openError != copyError)
            why << openError;
        // An open that told the user itself why it cannot go on has nothing to add.
        if (!why.isEmpty())
            report(why.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + m_programEnds, failed);
        // finish only asks the event loop to end and then returns, so the return below keeps the
        // success message from showing.
        m_frame.finish(1);
        return;
    }
    // A database is open but the operation failed, as when the restore has put the previous file
    // back. The window stays open.
    if (!copyError.isEmpty()) {
        report(copyError, failed);
        return;
    }
    m_program.boxes().show(ui::BoxStyle::Information, done);
    unloadSelf();
    m_frame.showMainMenu();
}

} // namespace core

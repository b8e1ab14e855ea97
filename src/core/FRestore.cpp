/*
 * Puts a backup the user picks in the place of the database file. The backup is prepared as a
 * separate file under an exclusive folder lock while the database is still open, so a refusal at
 * that stage leaves the windows and the database as they were. Only then are they closed and the
 * prepared file installed. If the installed file does not open, the previous database is put back
 * and opened, and the outcome goes to the base class.
 */
#include "FRestore.h"

#include "BackupRestore.h"
#include "Captions.h"
#include "DatabaseErrors.h"
#include "DatabaseOpen.h"
#include "FileOps.h"
#include "Frame.h"
#include "Program.h"

#include <QFileInfo>

namespace core {

namespace {

// Back to the mark every open program holds; giving up the exclusive one cannot conflict.
void shareFolder(Program &program, const QString &folder)
{
    try {
        program.state().folderLock.acquire(folder, db::FolderLock::Mode::Shared);
    } catch (const db::DbError &) {
    }
}

} // namespace

FRestore::FRestore(Program &program, Frame &frame)
    : FileCopyWindow(program, frame, QStringLiteral("fRestore"), QStringLiteral("Restore Kalvora.mdb"), 1000)
{
}

void FRestore::run()
{
    // 1-4.
    const QString failed = uzenet(m_program, QStringLiteral("RestoreH"));
    const QString chosen =
        m_program.files().choose(this, ui::FileRequest{ui::FileRequest::Kind::Open, m_fileName, QString::fromLatin1(kFilter)});
    if (!chosen.isEmpty())
        m_fileName = chosen;
    // Empty only when no file has been chosen since the window was opened.
    if (m_fileName.isEmpty())
        return;
    if (m_program.boxes().show(ui::BoxStyle::Restore, uzenet(m_program, QStringLiteral("RestoreK"))) != ui::Answer::Yes)
        return;

    // Before anything is closed: nobody else may have the database open, and the file must
    // be one the open will take.
    Adateler &s = m_program.state();
    const QString database = s.adatfajl;
    const QString folder = QFileInfo(database).absolutePath();
    // Looked up now because it is needed when the restored file has failed to open and no database
    // is there to read texts from.
    const QString willNotOpen = copyProblemText(m_program, CopyProblem::WillNotOpen, m_fileName);
    QString ready, refused;
    try {
        BusyCursor busy;
        try {
            s.folderLock.acquire(folder, db::FolderLock::Mode::Exclusive);
        } catch (const db::DbError &e) {
            // Only a lock held elsewhere gets the "in use" text; other errors go on to the outer
            // handler.
            if (e.code() != db::ErrorCode::Locked)
                throw;
            logFailure(e);
            refused = copyProblemText(m_program, CopyProblem::InUse);
        }
        if (refused.isEmpty())
            ready = prepareRestore(m_program, m_fileName);
    } catch (const CopyRefusal &e) {
        logFailure(e);
        refused = copyProblemText(m_program, e.problem(), m_fileName);
    } catch (const db::DbError &e) {
        logFailure(e);
        refused = dbErrorText(m_program, e);
    }
    if (!refused.isEmpty()) {
        shareFolder(m_program, folder);
        report(refused, failed);
        return;
    }

    // 5-9.
    m_frame.closeOthers(this);
    const QString done = uzenet(m_program, QStringLiteral("RestoreOK"));
    QString error, openError;
    bool opened = false;
    {
        BusyCursor busy;
        closeDatabase(m_program);
        bool installed = false;
        try {
            installRestore(ready, database);
            installed = true;
        } catch (const db::DbError &e) {
            logFailure(e);
            error = dbErrorText(m_program, e);
            db::files::removeDatabaseFiles(ready);
        }
        opened = reopen(openError);
        // With openError empty the open has already told the user itself, so the previous file is
        // not put back.
        if (!opened && installed && !openError.isEmpty()) {
            // The restored file would not open: the previous database goes back.
            error = willNotOpen;
            try {
                putBackPrevious(database);
            } catch (const db::DbError &e) {
                logFailure(e);
                error = openError + QStringLiteral("\r\n") + dbErrorText(m_program, e);
            }
            opened = reopen(openError);
        }
        // An error text here means the database now open is the previous one put back, not the
        // restored file.
        if (opened && installed && error.isEmpty())
            dropPrevious(database);
        shareFolder(m_program, folder);
    }
    // 10-11.
    conclude(opened, error, openError, failed, done);
}

} // namespace core

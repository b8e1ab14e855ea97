/*
 * Copies the open database to a file the user picks. The target is chosen and checked while
 * everything is still open; then the other windows and the database are closed, the copy is made,
 * and the database is opened again. The copy's error and the open's error are kept apart, and the
 * base class turns the two into the final message.
 */
#include "FBackup.h"

#include "BackupRestore.h"
#include "Captions.h"
#include "DatabaseCopy.h"
#include "DatabaseOpen.h"
#include "Frame.h"
#include "Program.h"

#include <QFileInfo>

namespace core {

FBackup::FBackup(Program &program, Frame &frame)
    : FileCopyWindow(program, frame, QStringLiteral("fBackup"), QStringLiteral("Backup Kalvora.mdb"), 1500)
{
}

void FBackup::run()
{
    // 1-3. The texts are looked up while the database is open, in the user's language.
    const QString failed = uzenet(m_program, QStringLiteral("backup2"));
    const QString target =
        m_program.files().choose(this, ui::FileRequest{ui::FileRequest::Kind::Save, QString(), QString::fromLatin1(kFilter)});
    if (target.isEmpty())
        return;
    const QString database = m_program.state().adatfajl;
    // 4.
    if (tooLargeForDriveA(QFileInfo(database).size(), target)) {
        m_program.boxes().show(ui::BoxStyle::Information, uzenet(m_program, QStringLiteral("backup1")));
        return;
    }
    if (const QString why = forbiddenBackupTarget(m_program, target); !why.isEmpty()) {
        logFailure(why);
        report(copyProblemText(m_program, CopyProblem::OwnFile, target), failed);
        return;
    }
    // 5-9.
    m_frame.closeOthers(this);
    const QString done = uzenet(m_program, QStringLiteral("backupOK"));
    QString error, openError;
    bool opened = false;
    {
        // The scope ends before conclude, so the message boxes there appear with the normal
        // cursor.
        BusyCursor busy;
        closeDatabase(m_program);
        try {
            db::copyDatabase(database, target);
        } catch (const db::DbError &e) {
            logFailure(e);
            error = backupFailureText(m_program, e, target);
        }
        // The catch above only records the text, so the database is opened again after a failed
        // copy too.
        opened = reopen(openError);
    }
    // 10-11.
    conclude(opened, error, openError, failed, done);
}

} // namespace core

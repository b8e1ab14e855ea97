#pragma once

#include "FileCopyWindow.h"

namespace core {

// The restore window: a backup file checked, then put in the place of the database file.
class FRestore : public FileCopyWindow {
    Q_OBJECT
public:
    FRestore(Program &program, Frame &frame);

protected:
    void run() override;

private:
    // Not emptied between attempts: a cancelled dialog keeps the file chosen before.
    QString m_fileName;
};

} // namespace core

#pragma once

#include "FileCopyWindow.h"

namespace core {

// The backup window: a consistent copy of the database file to a file the user chooses.
class FBackup : public FileCopyWindow {
    Q_OBJECT
public:
    FBackup(Program &program, Frame &frame);

protected:
    void run() override;
};

} // namespace core

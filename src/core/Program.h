#pragma once

#include "Clock.h"
#include "Database.h"
#include "DialogRunner.h"
#include "FileDialogs.h"
#include "FolderLock.h"
#include "MessageBoxes.h"
#include "Printers.h"
#include "Progress.h"
#include "Recordset.h"

#include <QString>
#include <memory>

namespace core {

// The program-wide state that every window shares.
struct Adateler {
    std::unique_ptr<db::Database> adatbazis;
    QString aktfelhnev;
    QString aktjog;
    int aktnyelv = 0;
    QString aktalapugyv;
    QString datumformatum;
    QString adatfajl;
    QString mdwfajl;
    db::Recordset kozosrst;
    // This program's mark on the data folder while the database is open.
    db::FolderLock folderLock;
};

// Where the program asks the user and the outside world; tests put in their own.
struct Services {
    ui::MessageBoxes *boxes = nullptr;
    ui::DialogRunner *dialogs = nullptr;
    io::Clock *clock = nullptr;
    ui::Progress *progress = nullptr; // none: long operations show nothing
    ui::FileDialogs *files = nullptr;
    ui::Printers *printers = nullptr;
};

// The database account: the settings beside the program (kalvora.conf).
struct AccountSettings {
    QString name;
    QString password;
    QString settingsPath;
    QString problem; // what is wrong with the settings file, empty when nothing
};

class Program {
public:
    Program(QString programFolder, Services services);
    ~Program();

    const QString &programFolder() const { return m_folder; }
    // A file in the program folder.
    QString programFile(const QString &name) const;

    Services &services() { return m_services; }
    ui::MessageBoxes &boxes() { return *m_services.boxes; }
    ui::DialogRunner &dialogs() { return *m_services.dialogs; }
    io::Clock &clock() { return *m_services.clock; }
    ui::FileDialogs &files() { return *m_services.files; }
    ui::Printers &printers() { return *m_services.printers; }

    Adateler &state() { return m_state; }
    // The open database; none while it is closed. The object lives as long as the program
    // and is re-attached at each reopen, so a pointer kept from it never dangles.
    db::Database *database() { return m_state.adatbazis && m_state.adatbazis->isOpen() ? m_state.adatbazis.get() : nullptr; }
    // The same, for work that cannot go on without it: while it is closed, a db::DbError.
    db::Database &openDatabase();

    // Read afresh at each database open, so a changed file takes effect there.
    AccountSettings accountSettings() const;
    // The serial device of COM port n: /dev/ttyS(n-1), unless kalvora.conf maps the
    // number to another device ([serial] comN=/dev/ttyUSB0).
    QString serialDevice(int comPort) const;

    // The code page the text of an Access 97 (Jet 3) database is read in when one is
    // brought over: [jet] codepage= in kalvora.conf; empty: the file's own, else CP1250.
    QByteArray jet3CodePage() const;

    // How many characters a text column holds, for the box that feeds it; the fallback
    // when the database gives no size.
    int textSize(const QString &table, const QString &column, int fallback) const;

    // Right n (from 1) is granted when character n of the rights string is exactly "1".
    bool hasRight(int n) const;

    // Whether the user has been told that the open database is damaged or out of reach;
    // each open starts afresh.
    bool databaseFaultShown() const { return m_databaseFaultShown; }
    void setDatabaseFaultShown(bool shown) { m_databaseFaultShown = shown; }

private:
    QString m_folder;
    Services m_services;
    Adateler m_state;
    bool m_databaseFaultShown = false;
};

} // namespace core

#include "TestOffice.h"

#include "Frame.h"
#include "NewOffice.h"

#include <QApplication>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTest>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace test {

ui::Answer RecordingBoxes::show(ui::BoxStyle style, const QString &text)
{
    const ui::BoxLook look = ui::boxLook(style);
    shown << Box{style, look.title, text};
    if (!answers.isEmpty())
        return answers.takeFirst();
    return look.defaultAnswer;
}

QStringList RecordingBoxes::texts() const
{
    QStringList out;
    for (const Box &b : shown)
        out << b.text;
    return out;
}

int ScriptedDialogs::run(QDialog &dialog)
{
    shown << dialog.objectName();
    dialog.show();
    if (script)
        script(dialog);
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

TestOffice::TestOffice(bool withDatabase)
{
    QDir().mkpath(programFolder());
    core::writeAccountSettings(programFolder() + QStringLiteral("/kalvora.conf"), QStringLiteral("Dorvanek"),
                               QString::fromLatin1(kPassword));
    if (withDatabase) {
        core::createOffice(dataFolder(), db::Account{workgroupPath(), QStringLiteral("Dorvanek"),
                                                      QString::fromLatin1(kPassword)});
        writeSettings(QByteArray("\"path=") + dataFolder().toUtf8() + "\"\r\n");
    }
    m_program = std::make_unique<core::Program>(programFolder(), core::Services{&boxes, &dialogs, &clock, nullptr, &files});
}

std::unique_ptr<db::Database> TestOffice::openDirect() const
{
    return db::Database::open(databasePath(),
                              db::Account{workgroupPath(), QStringLiteral("Dorvanek"), QString::fromLatin1(kPassword)});
}

void TestOffice::writeSettings(const QByteArray &content) const
{
    writeFile(programFolder() + QStringLiteral("/velk.ini"), content);
}

void startMainMenu(core::Frame &frame)
{
    frame.show();
    if (!frame.showMainMenu())
        qFatal("the main menu did not start");
}

bool makeActive(QWidget &window)
{
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool makeUnwritable(const QString &path, bool on)
{
    QFile::setPermissions(path, on ? QFile::ReadOwner | QFile::ReadGroup : QFile::ReadOwner | QFile::WriteOwner);
    if (::geteuid() != 0)
        return true;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (fd >= 0)
        ::close(fd);
    return ok;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(content);
}

} // namespace test

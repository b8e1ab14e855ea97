#include "TestOffice.h"

#include "Frame.h"
#include "NewOffice.h"

#include <QApplication>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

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

namespace {

class RecordingCanvas : public ui::PageCanvas {
public:
    explicit RecordingCanvas(RecordingPrinters &owner)
        : ui::PageCanvas(owner.paper, QFont()), m_owner(owner), m_device(1, 1, QImage::Format_Mono)
    {
        const int dotsPerMeter = qRound(1440 / 0.0254);
        m_device.setDotsPerMeterX(dotsPerMeter);
        m_device.setDotsPerMeterY(dotsPerMeter);
    }
    void newPage() override
    {
        if (m_owner.failAtPage == document().pages.size() + 1)
            throw ui::PrintError(QStringLiteral("The printer is out of paper."));
        ui::PageCanvas::newPage();
    }

protected:
    const QPaintDevice &device() const override { return m_device; }
    void release(const ui::PrintedDocument &doc) override { m_owner.printed << doc; }

private:
    RecordingPrinters &m_owner;
    QImage m_device;
};

} // namespace

std::unique_ptr<ui::PageCanvas> RecordingPrinters::choose(QWidget *, const QString &documentName)
{
    dialogs << documentName;
    if (!accept)
        return nullptr;
    return std::make_unique<RecordingCanvas>(*this);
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
    m_program =
        std::make_unique<core::Program>(programFolder(), core::Services{&boxes, &dialogs, &clock, nullptr, &printers});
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

void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(content);
}

} // namespace test

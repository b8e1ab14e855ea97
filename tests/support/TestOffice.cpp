/*
 * Replaces the parts of the program that wait for a user, a clock or a printer with recorders that
 * answer at once, and builds a temporary office on disk for them to work in. TestOffice writes the
 * folders and settings first and then makes the Program, handing it pointers to its own recorders.
 * A test sets answers, a script or flags on those members before it acts, and reads what they
 * recorded afterwards. The free functions at the end work beside the program: they send key
 * events, and reach files and rows directly.
 */
#include "TestOffice.h"

#include "Frame.h"
#include "NewOffice.h"
#include "Schema.h"

#include <QApplication>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace test {

// The box is recorded before an answer is picked, so it counts as shown either way. Queued answers
// are used up from the front, one for each box.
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

// No event loop of its own runs here: the script gets the dialog while it is visible and has to do
// all its work before it returns.
int ScriptedDialogs::run(QDialog &dialog)
{
    shown << dialog.objectName();
    dialog.show();
    if (script)
        script(dialog);
    // A dialog the script left open, or one run without a script, is rejected as if the user had
    // cancelled it, so no window stays behind.
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

namespace {

// Draws nowhere: the one-pixel image only lends its resolution for measuring text. The canvas
// keeps a reference to its RecordingPrinters, which must outlive it.
class RecordingCanvas : public ui::PageCanvas {
public:
    explicit RecordingCanvas(RecordingPrinters &owner)
        : ui::PageCanvas(owner.paper, QFont()), m_owner(owner), m_device(1, 1, QImage::Format_Mono)
    {
        // QImage keeps its resolution in dots per metre, so 1440 dots per inch become 1440 /
        // 0.0254, rounded to 56693.
        const int dotsPerMeter = qRound(1440 / 0.0254);
        m_device.setDotsPerMeterX(dotsPerMeter);
        m_device.setDotsPerMeterY(dotsPerMeter);
    }
    void newPage() override
    {
        // The size plus one is the number of the page about to begin: with failAtPage 2 and one
        // page in the document, the second page throws. The sum is at least 1, so 0 never matches.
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

// The name is recorded even when accept is false; the null pointer then stands for a cancelled
// dialog.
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
    // The name and password must be the ones createOffice and openDirect use, or the program could
    // not open the database made here.
    core::writeAccountSettings(programFolder() + QStringLiteral("/kalvora.conf"), QStringLiteral("Dorvanek"),
                               QString::fromLatin1(kPassword));
    if (withDatabase) {
        core::createOffice(dataFolder(), db::Account{workgroupPath(), QStringLiteral("Dorvanek"),
                                                      QString::fromLatin1(kPassword)});
        writeSettings(QByteArray("\"path=") + dataFolder().toUtf8() + "\"\r\n");
    }
    // The services are the addresses of this object's own members. They are declared before
    // m_program, so the program is destroyed first and never outlives them.
    m_program = std::make_unique<core::Program>(programFolder(),
                                                core::Services{&boxes, &dialogs, &clock, nullptr, &files, &printers});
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

QString TestOffice::errorLog() const
{
    return QString::fromUtf8(readFile(programFolder() + QStringLiteral("/hiba.txt")));
}

void startMainMenu(core::Frame &frame)
{
    frame.show();
    if (!frame.showMainMenu())
        qFatal("the main menu did not start");
}

// Activation is only a request to the window system, so the result comes from waiting for it, up
// to Qt Test's default time limit.
bool makeActive(QWidget &window)
{
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

QString qtYesText()
{
    // The box is never shown; asking for the standard button is enough to make Qt create it with
    // its caption.
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.button(QMessageBox::Yes)->text();
}

// A file that cannot be opened reads as empty, so callers cannot tell it from an empty one.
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
    // For an ordinary user the permission bits are enough. Root passes over them, so only the
    // immutable attribute below stops its writes.
    if (::geteuid() != 0)
        return true;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    bool ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        // The flags were read first so that just this one bit changes and the file's other
        // attributes survive.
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

// The map gives its keys and its values in the same sorted order, so each mark meets its own
// column: b=2 and a=1 become columns a,b with values 1,2. Names go into the SQL text and are
// quoted; values are bound.
qint64 addRow(db::Database &d, const QString &table, const QVariantMap &columns)
{
    QStringList names;
    QStringList marks;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        names << db::quoteIdentifier(it.key());
        marks << QStringLiteral("?");
    }
    d.execute(db::Query(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(db::quoteIdentifier(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                        columns.values()));
    return d.lastInsertId();
}

QVariantMap storedRow(const db::Database &d, const QString &table, const QString &keyColumn, const QVariant &key)
{
    const db::Database::Rows r = d.select(db::Query(
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(db::quoteIdentifier(table), db::quoteIdentifier(keyColumn)), {key}));
    QVariantMap out;
    // Only the first match is returned, so keyColumn should identify one row.
    if (!r.rows.isEmpty())
        for (int i = 0; i < r.fields.size(); ++i)
            out.insert(r.fields[i], r.rows.first().value(i));
    return out;
}

QWidget *keyboard()
{
    // A popup need not have a focused child; it then takes the keys itself.
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

void keys(QWidget *w, const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        // The target is looked up again for each character, because a key can open a popup or move
        // the focus.
        QWidget *to = w ? w : keyboard();
        // Characters beyond ASCII have no key code here and travel as the event's text. Splitting
        // by UCS-4 keeps an emoji, two UTF-16 units, in one key press.
        if (c < 0x80)
            QTest::keyClick(to, char(c));
        else
            QTest::sendKeyEvent(QTest::Click, to, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
    }
}

void tab(Qt::KeyboardModifiers m)
{
    QTest::keyClick(keyboard(), Qt::Key_Tab, m);
}

void focus(QWidget *w)
{
    // The reason matters: widgets can treat focus from a click differently from focus by Tab, for
    // instance when selecting their text.
    w->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

} // namespace test

/*
 * Puts a pseudo-terminal, a box recorder and a Start.exe script into a test office, so that a test
 * can read back what a contact button dialled or mailed. The office must outlive this object,
 * whose destructor puts the office's own recorder back.
 */
#include "Contacts.h"

#include <QFile>
#include <QSettings>
#include <QTest>

namespace test {

Contacts::Contacts(TestOffice &office) : m_office(office)
{
    // The temporary QSettings writes the file when it is destroyed, at the end of this statement.
    QSettings(office.programFolder() + QStringLiteral("/kalvora.conf"), QSettings::IniFormat)
        .setValue(QStringLiteral("serial/com1"), m_modem.device());
    if (db::Database *d = office.program().database())
        d->execute(db::Query(QStringLiteral("UPDATE parameterek SET modemport = '1', tonepulse = 1, elotag = ''")));
    // The dialler's wait ends without real waiting.
    office.clock.stepMs = 1000;
    m_boxes.owner = this;
    office.program().services().boxes = &m_boxes;
    const QString starter = office.programFolder() + QStringLiteral("/Start.exe");
    // The rename makes args appear only once complete, so mailArguments() can take its existence
    // as the sign that the script is done.
    writeFile(starter, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$(dirname \"$0\")/args.tmp\"\n"
                       "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n");
    QFile::setPermissions(starter, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

Contacts::~Contacts()
{
    m_office.program().services().boxes = &m_office.boxes;
}

// Each box overwrites m_dialled, so the last one shown counts.
ui::Answer Contacts::WatchedBoxes::show(ui::BoxStyle style, const QString &text)
{
    // The port stays open while the dialler's box is shown.
    owner->m_dialled = owner->m_modem.receive();
    return RecordingBoxes::show(style, text);
}

QByteArray Contacts::mailArguments() const
{
    const QString args = m_office.programFolder() + QStringLiteral("/args");
    if (!QTest::qWaitFor([&] { return QFile::exists(args); }, 20000))
        return {};
    return readFile(args);
}

} // namespace test

#include "Keres.h"

#include "Frame.h"
#include "Program.h"

#include <QLineEdit>

namespace cases {

Keres::Keres(core::Program &program, core::Frame &frame)
    : ui::Form(QStringLiteral("Keres")), m_program(program), m_frame(frame)
{
    auto *tipus = new QLineEdit(QStringLiteral("tipus"), this);
    tipus->setObjectName(QStringLiteral("tipus"));
    tipus->hide();
    auto *ksorsz = new QLineEdit(this);
    ksorsz->setObjectName(QStringLiteral("ksorsz"));
    ksorsz->hide();
}

QString Keres::ksorsz() const
{
    return ui::controlText(findChild<QWidget *>(QStringLiteral("ksorsz")));
}

void Keres::szukites() {}

} // namespace cases

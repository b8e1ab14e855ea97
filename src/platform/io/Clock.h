#pragma once

#include <QDate>
#include <QDateTime>

namespace io {

// Today's date and an elapsed-time clock; tests replace it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }
};

} // namespace io

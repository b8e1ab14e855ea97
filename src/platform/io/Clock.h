#pragma once

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>

namespace io {

// Today's date and an elapsed-time clock; tests replace it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }
    // Milliseconds on a steady clock from an arbitrary start: a wait measured on it is
    // not moved by a change of the wall clock or the time zone.
    virtual qint64 steadyMs() const
    {
        static const QElapsedTimer started = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return started.elapsed();
    }
};

} // namespace io

#pragma once

#include <QObject>

namespace cases {

// The address rules of the record windows, bound to a window's own boxes.
class AddressEntry : public QObject {
    Q_OBJECT
public:
    explicit AddressEntry(QObject *parent = nullptr);
};

} // namespace cases

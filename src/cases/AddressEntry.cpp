/*
 * Constructs AddressEntry as a QObject, deleted with its parent if given one.
 */
#include "AddressEntry.h"

namespace cases {

AddressEntry::AddressEntry(QObject *parent) : QObject(parent) {}

} // namespace cases

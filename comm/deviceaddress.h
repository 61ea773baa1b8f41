#pragma once

// A device's address as the client reads it: dotted IPv4 addresses told from
// names and ids, written without leading zeros, and ordered octet by octet.

#include <QString>

namespace DeviceAddress {

// The whole text is a dotted IPv4 address (octets of up to three digits).
bool isIpv4(const QString &text);
// The octets of a dotted IPv4 address written without leading zeros;
// anything else unchanged.
QString normalized(const QString &text);
// Dotted IPv4 addresses before other texts, compared octet by octet as
// numbers; other texts compared as text. Negative, 0 or positive.
int compare(const QString &a, const QString &b);

} // namespace DeviceAddress

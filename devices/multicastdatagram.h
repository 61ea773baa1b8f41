#pragma once

#include <QByteArray>

namespace multicast {
class Multicast;
}

// The LAN discovery datagram: the bytes 0x11 0xAA, then a serialised
// Multicast. No length and no checksum: the datagram's size is the length.
namespace MulticastDatagram {

// The datagram of a message; empty when the message does not serialise.
QByteArray frame(const multicast::Multicast &message);
// Drops the first two bytes unseen and parses the rest; false for a datagram
// shorter than two bytes or one that does not parse.
bool unframe(const QByteArray &datagram, multicast::Multicast &message);
// A new random UUID in text form without braces (the "vias" entry).
QByteArray newVia();
// Parse complaints of the message library go to the devices' debug
// category instead of standard error; call once before the first parse.
void routeLibraryLog();

} // namespace MulticastDatagram

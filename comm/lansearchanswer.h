#pragma once

// One device of a LAN search answer, as the search page takes it in. Every
// number is held to its field's range before it is kept: a negative count or
// an oversized port in an answer is refused, never wrapped into a value that
// looks sound (-1 becoming 4294967295, 300 becoming 44). Built without moc
// and without the rest of the client, so that a fuzzer can run it alone.
#include <QByteArray>
#include <QString>

struct LanSearchAnswer
{
    QString ip;
    QString netmask;
    QString gateway;
    QString dns1;
    QString dns2;
    QString mac;
    QString name;
    QString version;
    // The model text ("device type").
    QString model;
    QString p2pId;
    QString networkMode;
    quint16 mediaPort = 0;
    quint16 webPort = 0;
    qint32 channels = 0;
    qint32 analogChannels = 0;
    quint64 typeWord = 0;
    // Numbers the answer carried out of their range: left at 0.
    int refusedFields = 0;
};

namespace lansearchanswer {

// A recorder has at most a few hundred channels; more is no device's count.
constexpr qint64 MaxChannels = 1024;

// True and out set when value is a port (0 to 65535); out untouched otherwise.
bool checkedPort(qint64 value, quint16 *out);
// True and out set when value is a channel count (0 to MaxChannels).
bool checkedCount(qint64 value, qint32 *out);

// One result of a device SDK's LAN search, the JSON object text the search
// object posts: "media port", "web port", "channel number", "analogy channel
// number", "ip", "p2p id", "dns1", "dns2", "mac addr", "device name", "device
// version", "gateway", "netmask", "network mode", "device type" (the model)
// and "device type ull". A
// missing member, one of another type or a number out of its field's range
// leaves the field at 0 or empty and the rest of the answer is kept; "device
// type ull" is read exactly, all 64 bits, from a number or a text of decimal
// digits. False, out untouched, when the text is not a non-empty JSON object:
// that is how the search tells its end.
bool read(const QByteArray &text, LanSearchAnswer *out);

} // namespace lansearchanswer

#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>

class DeviceIteminfo;

// What the status and port pages of a managed switch know of one port: the
// device on it and its traffic (port status read, request 159) and its
// settings (port information read, request 150). A record that only one read
// filled keeps the other read's fields empty, zero or false.
struct SwitchPortRecord
{
    int port = 0;
    // From the port status read.
    QString alias;
    QString classText;
    QString ip;
    QString outputPower;
    quint64 sendBytes = 0;
    quint64 sendRate = 0;
    quint64 sendRatePeak = 0;
    quint64 sendMessages = 0;
    quint64 receiveMessages = 0;
    quint64 receiveBytes = 0;
    quint64 receiveRate = 0;
    quint64 receiveRatePeak = 0;
    // From the port information read.
    bool poeEnabled = false;
    int speedCode = 0;
    int duplexCode = 0;
    bool flowControl = false;
    QString portName;
    QString category;
    QString linkState;

    // Zeroes the eight traffic values (counters and rates).
    void clearTraffic();
};

using SwitchPortMap = QMap<int, SwitchPortRecord>;

// The switch's HTTP JSON reads of its ports and the index each reply comes back with.
namespace SwitchStatusRequest {
constexpr int StatusIndex = 159;
constexpr int InfoIndex = 150;
constexpr int ClearIndex = 166;
// Seconds a read may take before the HTTP client gives up on it.
constexpr int TimeoutSeconds = 20;

// Each sends nothing when the device or its HTTP client is missing; true when sent.
bool sendStatusRead(DeviceIteminfo *device);
bool sendInfoRead(DeviceIteminfo *device);
bool sendClear(DeviceIteminfo *device);
} // namespace SwitchStatusRequest

// The HTTP status the client added to a reply; 0 when absent or null.
int switchReplyStatus(const QJsonObject &reply);

// Reads one object of the status reply's "port_info" into the status fields of
// record (alias, class text, address, output power, traffic); its "index" in port.
void readSwitchPortStatus(const QJsonObject &portInfo, SwitchPortRecord *record);
// Reads one object of the port information reply's "port" into the settings fields.
void readSwitchPortInfo(const QJsonObject &port, SwitchPortRecord *record);
// Merges every port of a status reply's (or a port information reply's) "data"
// into the map: a known port gets that read's fields overwritten, a new one is
// added with the other read's fields empty.
void mergeSwitchPortStatus(const QJsonObject &data, SwitchPortMap *ports);
void mergeSwitchPortInfo(const QJsonObject &data, SwitchPortMap *ports);

// The display rules both switch pages share.
// "SWITCH", "IPC", "NVR" or "DVR" from bits 40..43 of a device type word; "Unknown" for 0.
QString switchClassText(quint64 deviceType);
// A PoE figure such as "12.5W" as a bar position: without its "W", truncated; 0 when not a number.
int switchPoeBarValue(const QString &figure);
// Decimal digits grouped by three with ",".
QString switchCounterText(quint64 value);
// A rate in bytes per second as bits per second: "--", bare bits, or Kbps/Mbps/Gbps with two decimals.
QString switchRateText(quint64 bytesPerSecond);
// "10M", "100M", "1000M" or "Self-negotiation"; code 1 on an uplink port is self-negotiated.
QString switchSpeedText(int speedCode, const QString &category);
// The "enable" or "disable" text of the UI text table.
QString switchEnableText(bool enabled);

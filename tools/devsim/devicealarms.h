#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

class SimDevice;
struct SimDeviceConfig;

// A device's channel alarms as the client's capability wrapper reads them
// (binary device messages 187, 189, 191, 192 and 251 with its alarm flags),
// its JSON alarms (message 287), a paced burst of alarms, and the faults of
// its picture capture (failure, a capture that hangs).
namespace DeviceAlarms {

// Message 251 carries the intelligent alarms; the wrapper reads which one
// from the flags in the record's alarm type word.
constexpr quint16 kSmartAlarmMessage = 251;
constexpr quint16 kJsonAlarmMessage = 287;
constexpr int kMaxBurstPerSecond = 5000;
constexpr int kMaxBurstSeconds = 120;

// The wire form of an alarm code the wrapper reports (187, 189, 191, 192,
// 215, 216, 218, 248, 249, 250): the message code and its alarm type flags.
// False for a code the device does not send.
bool wireCode(int alarmCode, quint16 &messageCode, quint32 &flags);

// The record of one channel's alarm start or end: the 616-byte long form for
// devices whose information sets GetAlarmChns, else the 36-byte short form.
QByteArray alarmRecord(const SimDeviceConfig &config, int channel, quint32 flags, bool start, const QDateTime &now);

// The commands "alarm", "json_alarm", "alarm_burst", "capture_fail" and
// "capture_delay"; false when name is none of them.
bool controlCommand(SimDevice *device, const QString &name, const QJsonObject &command, QJsonObject &reply);

// How the device answers the picture capture it was just asked for (counted):
// true when it fails; delayMs the time its answer is held back.
bool captureFails(SimDevice *device, int &delayMs);

} // namespace DeviceAlarms

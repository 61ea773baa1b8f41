#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

#include <string>

class SimDevice;

// A device's PTZ side: the commands it received, in order (the last 512),
// and the result it answers them with.
class PtzControl : public QObject
{
    Q_OBJECT
public:
    // The PTZ side of a device, made on first use.
    static PtzControl *of(SimDevice *device);

    // Takes a command (uint32 code and the 44-byte record) of a user with or
    // without the PTZ right and returns the answer: 1 done, 2 no right, 0
    // failed. Kept in the log either way.
    quint32 take(const std::string &payload, bool userHasRight);

    QJsonArray log() const { return m_log; }
    void clear() { m_log = QJsonArray(); }
    // 1: commands are done; 0 or 2: every command is answered so.
    void setResult(quint32 result) { m_result = result; }

private:
    explicit PtzControl(SimDevice *device);

    QJsonArray m_log;
    quint32 m_result = 1;
};

// Control commands {"cmd": "ptz_log", "device", "clear"} and
// {"cmd": "ptz-fail", "device", "result"}.
QJsonObject ptzLogCommand(SimDevice *target, const QJsonObject &command);
QJsonObject ptzFailCommand(SimDevice *target, const QJsonObject &command);

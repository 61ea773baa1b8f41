#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVector>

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
    // failed (also for a channel the device lacks). Kept in the log either way.
    quint32 take(const std::string &payload, bool userHasRight, const QString &user = QString(),
                 bool channelExists = true);

    // The commands as received (code, channel, the first two words, the bytes).
    QJsonArray log() const;
    // The same commands with each record read by its command's layout.
    QJsonArray requests() const;
    void clear() { m_received.clear(); }
    // 1: commands are done; 0 or 2: every command is answered so.
    void setResult(quint32 result) { m_result = result; }

private:
    explicit PtzControl(SimDevice *device);

    struct Received
    {
        quint32 command = 0;
        QByteArray record;   // the 44 bytes after the code
        QString user;
        quint32 result = 0;
    };

    QVector<Received> m_received;
    quint32 m_result = 1;
};

// Control commands {"cmd": "ptz_log", "device", "clear"},
// {"cmd": "ptz_requests", "device", "clear"} and
// {"cmd": "ptz-fail", "device", "result"}.
QJsonObject ptzLogCommand(SimDevice *target, const QJsonObject &command);
QJsonObject ptzRequestsCommand(SimDevice *target, const QJsonObject &command);
QJsonObject ptzFailCommand(SimDevice *target, const QJsonObject &command);

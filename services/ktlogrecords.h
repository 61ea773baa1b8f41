#pragma once

#include <QEvent>
#include <QList>
#include <QString>

class QObject;

// Log kinds: the three logs the client keeps itself.
constexpr int LogKindAlarm = 0;
constexpr int LogKindOperation = 1;
constexpr int LogKindSystem = 2;

// The display form of one log entry: what the log page shows and backs up.
// Logs read from a device use this class itself and fill only these texts;
// the three stored logs use the subclasses, which add the stored codes.
class KTLogBaseClass
{
public:
    KTLogBaseClass() = default;
    virtual ~KTLogBaseClass();
    KTLogBaseClass(const KTLogBaseClass &) = default;
    KTLogBaseClass &operator=(const KTLogBaseClass &) = default;

    QString userName;
    QString groupName;
    QString deviceName;
    QString channelName;
    // "yyyy-MM-dd hh:mm:ss", local time.
    QString happenTime;
    QString description;
    QString typeName;
    QString comment;
};

// One row of the alarm log. level says which id columns a stored row gets:
// 2 user and group (device alarms), 5 user, group, device and channel.
class KTAlarmLog : public KTLogBaseClass
{
public:
    qint64 userId = -1;
    qint64 groupId = -1;
    qint64 groupDeviceId = -1;
    qint64 groupChannelId = -1;
    quint32 content = 0;
    quint8 logType = 0;
    int level = 5;
};

// One row of the operation log: logType is the main type, content the sub type.
class KTOperationLog : public KTLogBaseClass
{
public:
    qint64 userId = -1;
    qint64 groupId = -1;
    qint64 groupDeviceId = -1;
    qint64 groupChannelId = -1;
    quint32 content = 0;
    quint8 logType = 0;
};

// One row of the system log: logType is the kind, content a copy of it.
class KTSystemLog : public KTLogBaseClass
{
public:
    qint64 userId = -1;
    quint32 content = 0;
    quint8 logType = 0;
};

// Event type of a log search result.
constexpr int QlogEventType = 1040;

// Carries the records of one log search to the object that asked for it.
// The receiver takes the records with takeLogs() and owns them from then on;
// records nobody took (the receiver went away, or ignored the event) are
// freed with the event.
class QlogEvent : public QEvent
{
public:
    QlogEvent(int type, const QList<KTLogBaseClass *> &logs, QObject *sender);
    ~QlogEvent() override;
    QlogEvent(const QlogEvent &) = delete;
    QlogEvent &operator=(const QlogEvent &) = delete;

    QList<KTLogBaseClass *> takeLogs();

    QList<KTLogBaseClass *> logs;
    // The object the event is posted to.
    QObject *sender = nullptr;
};

#pragma once

#include "services/alarms/devmsgdistributor.h"
#include "storage/sqlstatement.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class DeviceIteminfo;
class ktChannelData;

// One row of the alarm list: which channel raised what and when, and the
// picture and recording its linkage made.
class alarm_modelitem : public QObject
{
    Q_OBJECT
public:
    explicit alarm_modelitem(QObject *parent = nullptr);
    // A row of the session's report for the channel record chID.
    alarm_modelitem(DeviceIteminfo *realDev, AlarmCache entry, quint64 chID, QObject *parent = nullptr);

    // Fills the row from the report: names, time, description, start or end
    // and the alarm-log statement; valid stays false when the channel record
    // is not found (the device disk alarm needs none).
    void setAlarmInfo(DeviceIteminfo *realDev, AlarmCache entry, quint64 chID);
    // The alarm download of the row ended: the file is kept when ok, and the
    // list shows the result.
    void setDownloadResult(QString path, bool ok);

    // Type column and start/end texts of an alarm type (UI text ids, 0 none).
    static int typeTextId(int type);
    // The description id for the state (0 none) and whether it is a start;
    // on an IPC the detection types always count as starts.
    static int descriptionTextId(int type, int state, bool onIpc, bool *isStart);
    // The alarm-log type of a JSON alarm's "logInfo".
    static int jsonLogType(int mainType, int subType, int operation);

    QString deviceName;
    QString channelName;
    ktChannelData *channel = nullptr;
    QDateTime time;
    int type = 0;
    QString description;
    bool valid = true;
    int isStart = 0;
    QString capturePath;
    QString recordPath;
    // The row's alarm-log entry, not yet queued; empty in device-login mode
    // and for types without an alarm-log type.
    SqlStatement logSql;
    bool captured = false;
    bool recordResult = false;
    bool recorded = false;

signals:
    // Emitted by the picture work; the row takes the picture queued.
    void SendUpdataTab(QString path);

public slots:
    void RecUpdataTab(QString path);

private:
    void setJsonAlarmInfo(DeviceIteminfo *realDev, const AlarmCache &entry);
};

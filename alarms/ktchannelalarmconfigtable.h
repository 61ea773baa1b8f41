#pragma once

#include <QList>
#include <QObject>

class ktDataBase;

// Access object of the channel alarm configuration table in the "Alarm" database.
class KTChannelAlarmConfigTable : public QObject
{
    Q_OBJECT
public:
    KTChannelAlarmConfigTable();
    ~KTChannelAlarmConfigTable() override;

    // Inside the caller's task on the "Alarm" database: the six default
    // linkage rows of each channel (types 0, 1, 2, 8, 4, 17; only the sound of
    // type 17 on). Takes the channels' ids, so the task never reads a channel
    // record the GUI thread may delete. A failing insert is logged and the
    // others still run. Returns the number of rows written.
    static int insertDefaults(ktDataBase *db, const QList<qulonglong> &channelIds);
};

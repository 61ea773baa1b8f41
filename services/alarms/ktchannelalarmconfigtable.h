#pragma once

#include "services/alarms/ktchannelalarmconfig.h"

#include <QList>
#include <QObject>
#include <QVector>

class ktDataBase;

// Access object of the channel alarm linkage table in the "Alarm" database.
// Its tasks run on the "Alarm" thread; their results come back on the
// thread of this object (the GUI thread).
class KTChannelAlarmConfigTable : public QObject
{
    Q_OBJECT
public:
    explicit KTChannelAlarmConfigTable(QObject *parent = nullptr);
    ~KTChannelAlarmConfigTable() override;

    // Queues the reading of every row into the map; dbNotifySub follows once
    // the records are in it.
    void loadAll();
    // Queues the update of every modified record (copies of their values taken
    // now) in one transaction; dbNotifyMain follows.
    void saveModified();
    // The values the oldest save that has not reported yet is writing; the
    // receiver of dbNotifyMain takes them.
    QVector<KTChannelAlarmConfigValues> takeSavedValues();

    // Inside the caller's task on the "Alarm" database: the six default
    // linkage rows of each channel (types 0, 1, 2, 8, 4, 17; only the sound of
    // type 17 on). Takes the channels' ids, so the task never reads a channel
    // record the GUI thread may delete. A failing insert is logged and the
    // others still run; the records of the rows written go to the map on the
    // GUI thread. Returns the number of rows written.
    static int insertDefaults(ktDataBase *db, const QList<qulonglong> &channelIds);

signals:
    // End of a save task: false when an update failed.
    void dbNotifyMain(bool ok);
    // End of the load task: false when the select failed.
    void dbNotifySub(bool ok);

private:
    QList<QVector<KTChannelAlarmConfigValues>> m_savesInFlight;
};

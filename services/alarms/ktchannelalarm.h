#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>

class KTChannelAlarmConfig;
class KTChannelAlarmConfigTable;
class ktChannelData;

// The alarm linkage settings of every channel (capture, record, pop-up,
// sound) in one map for the whole process, read by the alarm path for every
// alarm and edited by the alarm configuration page. The map and its records
// are touched on the GUI thread only: the database tasks hand new records
// over queued, and a save writes copies of the values.
class ktChannelAlarm : public QObject
{
    Q_OBJECT
public:
    // (channel id, linkage type), ordered by channel first, both unsigned.
    using Key = QPair<quint64, quint32>;
    using ConfigMap = QMap<Key, KTChannelAlarmConfig *>;

    explicit ktChannelAlarm(QObject *parent = nullptr);
    ~ktChannelAlarm() override;

    // Never freed entries: a record lives until the process ends.
    static ConfigMap configMap;

    // Queues the reading of every linkage row into the map; returns at once.
    void loadConfigs();
    // Queues the writing of the modified records; StopWaitreq and a notice
    // (720 saved, 721 failed) follow on the GUI thread.
    void saveConfigs();

    KTChannelAlarmConfigTable *table() const { return m_table; }

    // The lookup rule of the alarm path.
    // Linkage type serving an alarm type: 4 for the intelligent alarms (4, 5,
    // 6, 7, 10, 11, 12), the type itself for 0, 1, 2, 8, 17, -1 for none.
    static int linkageType(int alarmType);
    // The IntelligentBit bit an intelligent alarm type needs (6 bit 1, 7 bit 2,
    // 10 bit 3, 11 bit 4, 12 bit 5, others bit 0).
    static int intelligentBit(int alarmType);
    // The map's record of the channel and linkage type, or null.
    static KTChannelAlarmConfig *findConfig(quint64 channelId, int linkageType);
    // The record that governs an alarm of this type on the channel, or null
    // when the alarm has no linkage. GUI thread.
    static KTChannelAlarmConfig *linkageFor(quint64 channelId, int alarmType);
    static KTChannelAlarmConfig *linkageFor(const ktChannelData *channel, int alarmType);

    // From any thread: the records enter the map in list order on the GUI
    // thread (at once when called there), later ones replacing earlier ones of
    // the same key. Without an application the records are freed.
    static void enterRecords(const QList<KTChannelAlarmConfig *> &records);

signals:
    void StopWaitreq();
    void addChnConfig(KTChannelAlarmConfig *record);

public slots:
    // End of a save, on the GUI thread.
    void getDBnotify(bool ok);
    // End of the load: nothing to do.
    void getSubDBnotify(bool ok);
    // Enters the record in the map (handed to the GUI thread when called on
    // another one).
    void addChnConfigRes(KTChannelAlarmConfig *record);

private:
    KTChannelAlarmConfigTable *m_table = nullptr;
};

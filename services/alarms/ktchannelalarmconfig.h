#pragma once

#include <QObject>

// One alarm linkage record: for one channel and one linkage type, whether an
// alarm takes a picture, records, opens the pop-up and plays the sound, and
// for intelligent alarms which sub-types count. Lives in the process-wide map
// of ktChannelAlarm on the GUI thread.
class KTChannelAlarmConfig : public QObject
{
    Q_OBJECT
public:
    explicit KTChannelAlarmConfig(QObject *parent = nullptr);
    KTChannelAlarmConfig(quint64 channelId, int alarmType, QObject *parent = nullptr);
    ~KTChannelAlarmConfig() override;

    quint64 ID = 0;
    quint64 ChannelID = 0;
    qint32 AlarmType = 0;
    // True while the values differ from what was last written to the table.
    quint32 modified = 0;
    bool TriggerCapture = false;
    bool TriggerRecord = false;
    bool TriggerPopup = false;
    bool TriggerSound = false;
    qint32 IntelligentBit = 0;
};

// What a save writes of one record, taken on the GUI thread so that the
// database thread never reads a record the page may be editing.
struct KTChannelAlarmConfigValues
{
    quint64 ChannelID = 0;
    qint32 AlarmType = 0;
    bool TriggerCapture = false;
    bool TriggerRecord = false;
    bool TriggerPopup = false;
    bool TriggerSound = false;
    qint32 IntelligentBit = 0;

    static KTChannelAlarmConfigValues of(const KTChannelAlarmConfig &record);
    // Whether the record still holds these values.
    bool matches(const KTChannelAlarmConfig &record) const;
};

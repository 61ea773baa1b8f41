#include "services/alarms/ktchannelalarmconfig.h"

KTChannelAlarmConfig::KTChannelAlarmConfig(QObject *parent)
    : QObject(parent)
{
}

KTChannelAlarmConfig::KTChannelAlarmConfig(quint64 channelId, int alarmType, QObject *parent)
    : QObject(parent), ChannelID(channelId), AlarmType(alarmType)
{
}

KTChannelAlarmConfig::~KTChannelAlarmConfig() = default;

KTChannelAlarmConfigValues KTChannelAlarmConfigValues::of(const KTChannelAlarmConfig &record)
{
    KTChannelAlarmConfigValues values;
    values.ChannelID = record.ChannelID;
    values.AlarmType = record.AlarmType;
    values.TriggerCapture = record.TriggerCapture;
    values.TriggerRecord = record.TriggerRecord;
    values.TriggerPopup = record.TriggerPopup;
    values.TriggerSound = record.TriggerSound;
    values.IntelligentBit = record.IntelligentBit;
    return values;
}

bool KTChannelAlarmConfigValues::matches(const KTChannelAlarmConfig &record) const
{
    return ChannelID == record.ChannelID && AlarmType == record.AlarmType
           && TriggerCapture == record.TriggerCapture && TriggerRecord == record.TriggerRecord
           && TriggerPopup == record.TriggerPopup && TriggerSound == record.TriggerSound
           && IntelligentBit == record.IntelligentBit;
}

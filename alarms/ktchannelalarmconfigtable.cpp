#include "alarms/ktchannelalarmconfigtable.h"

KTChannelAlarmConfigTable::KTChannelAlarmConfigTable()
    : QObject(nullptr)
{
}

KTChannelAlarmConfigTable::~KTChannelAlarmConfigTable() = default;

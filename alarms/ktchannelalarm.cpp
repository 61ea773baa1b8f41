/*
 * Creates the object without a parent, so its creator must manage its lifetime.
 */
#include "alarms/ktchannelalarm.h"

ktChannelAlarm::ktChannelAlarm()
    : QObject(nullptr)
{
}

ktChannelAlarm::~ktChannelAlarm() = default;

void ktChannelAlarm::loadConfigs()
{
}

#include "services/alarms/alarmcells.h"

namespace {

AlarmCells *&providedCells()
{
    static AlarmCells *cells = nullptr;
    return cells;
}

} // namespace

void AlarmCells::provide(AlarmCells *cells)
{
    providedCells() = cells;
}

AlarmCells *AlarmCells::provided()
{
    return providedCells();
}

void AlarmCells::showAlarmState(ktChannelData *channel, int alarmType, bool active)
{
    if (AlarmCells *cells = providedCells())
        cells->setAlarmState(channel, alarmType, active);
}

void AlarmCells::showVideoLoss(qint64 deviceId, quint16 channelNo, bool lost)
{
    if (AlarmCells *cells = providedCells())
        cells->setVideoLost(deviceId, channelNo, lost);
}

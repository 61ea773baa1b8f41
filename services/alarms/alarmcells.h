#pragma once

#include <QtGlobal>

class ktChannelData;

// The live cells showing a channel, as the alarm distributor reaches them: it
// marks a channel's alarms and its video loss in them the moment a report
// comes, before it queues the report. The live page provides them (its cell
// registry, once a first cell registers); until then, and in a client or a
// test without live cells, the distributor reaches none. GUI thread.
class AlarmCells
{
public:
    virtual ~AlarmCells() = default;

    // The cells the distributor reaches from now on; nullptr reaches none.
    static void provide(AlarmCells *cells);
    static AlarmCells *provided();

    // Every cell showing the channel shows the alarm type as started (active)
    // or ended; nothing when no cells are provided.
    static void showAlarmState(ktChannelData *channel, int alarmType, bool active);
    // Every cell showing the device's channel shows its video as lost or back;
    // nothing when no cells are provided.
    static void showVideoLoss(qint64 deviceId, quint16 channelNo, bool lost);

protected:
    virtual void setAlarmState(ktChannelData *channel, int alarmType, bool active) = 0;
    virtual void setVideoLost(qint64 deviceId, quint16 channelNo, bool lost) = 0;
};

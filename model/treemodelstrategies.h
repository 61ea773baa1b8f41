#pragma once

#include <QtGlobal>

class ktChannelData;

// A channel's local recording strategy as the tree keeps it: how the editor and
// the schedule rows name strategy ids, and what a schedule row makes of a channel.
namespace TreeModelStrategies {

// A channel's strategy id as the editor and the schedule rows name it.
qulonglong widened(int strategyId);

// The recorder's worker reads a listed channel's strategy id and flags under
// the lock of local recording; the tree writes them under it too.
void writeRecordState(ktChannelData *channel, int strategyId, bool switchedOn);

// What a schedule row gives its channel: the strategy, the local record check
// (2 ticked, 0 not) and the switched-on flag; the last two only where the
// account may record the channel.
struct RecordState
{
    int strategyId = -1;
    int checkState = 0;
    bool switchedOn = false;
};
RecordState fromSchedule(qlonglong rowStrategyId, bool checked, bool started, bool mayRecord);

// An alarm or manual schedule row: a row without a strategy puts the channel on
// the alarm strategy (1000), else the channel keeps its own; the check follows
// the row.
RecordState fromAlarmManualSchedule(int channelStrategyId, qlonglong rowStrategyId, bool checked);

constexpr int alarmStrategyId = 1000;

} // namespace TreeModelStrategies

#include "model/treemodelstrategies.h"

#include "model/ktchanneldata.h"
#include "model/kttreemodelservices.h"

namespace TreeModelStrategies {

qulonglong widened(int strategyId)
{
    return qulonglong(qlonglong(strategyId));
}

void writeRecordState(ktChannelData *channel, int strategyId, bool switchedOn)
{
    auto write = [channel, strategyId, switchedOn] {
        channel->m_recordStrategyId = strategyId;
        channel->m_localRecordFlag = switchedOn;
    };
    if (ktTreeModelServices *services = ktTreeModelServices::services())
        services->underRecordLock(write);
    else
        write();
}

RecordState fromSchedule(qlonglong rowStrategyId, bool checked, bool started, bool mayRecord)
{
    // The rows keep the id widened; the channel holds its low 32 bits.
    return {int(quint32(quint64(rowStrategyId))), checked && mayRecord ? 2 : 0, started && mayRecord};
}

RecordState fromAlarmManualSchedule(int channelStrategyId, qlonglong rowStrategyId, bool checked)
{
    RecordState state;
    state.strategyId = rowStrategyId == -1 ? alarmStrategyId : channelStrategyId;
    state.checkState = checked ? 2 : 0;
    return state;
}

} // namespace TreeModelStrategies

#include "params/record/recordplanrecords.h"

const std::array<weekschedule::SlotSchedule, 4> recordPlanByteSchedules{{
    {"Normal", 0, "NormalLo", "NormalHi"},
    {"Motion", 1, "MotionLo", "MotionHi"},
    {"Alarm", 2, "AlarmLo", "AlarmHi"},
    {"Pir", 7, "PirLo", "PirHi"},
}};

CParamBase::QueryResult RecordPlanRecords::readRecordPlans(bool useDefault,
                                                           const std::vector<RecPlanRecord> **records)
{
    *records = nullptr;
    if (!connection)
        return QueryFailed;
    std::vector<RecPlanRecord> &held = m_held.of(connection);
    const QueryResult result = queryChannelRecords(paramId, useDefault, &held);
    if (result != QueryDone) {
        // What a failed query delivered is no read to write back.
        held.clear();
        return result;
    }
    *records = &held;
    return result;
}

int RecordPlanRecords::writeRecordPlans(const OwnFields &ownFields)
{
    std::vector<RecPlanRecord> *held = connection ? m_held.find(connection) : nullptr;
    if (!held || held->empty())
        return 0;
    std::vector<RecPlanRecord> current;
    const QueryResult read = queryChannelRecords(paramId, false, &current);
    if (read == QueryRefused)
        return 2;
    if (read != QueryDone || current.empty())
        return 0;
    for (std::size_t i = 0; i < current.size(); ++i)
        ownFields(i, &current[i]);
    const int result = setChannelRecords(paramId, &current);
    *held = std::move(current);
    return result;
}

std::size_t RecordPlanRecords::heldRecordPlanCount()
{
    const std::vector<RecPlanRecord> *held = connection ? m_held.find(connection) : nullptr;
    return held ? held->size() : 0;
}

const std::vector<RecPlanRecord> *RecordPlanRecords::heldRecordPlans()
{
    return connection ? m_held.find(connection) : nullptr;
}

std::string RecordPlanRecords::getRecordPlans(bool useDefault, const RecordToJson &toJson)
{
    const std::vector<RecPlanRecord> *records = nullptr;
    const QueryResult result = readRecordPlans(useDefault, &records);
    if (result != QueryDone || !records)
        return failureText(result);
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < records->size(); ++i)
        array.append(toJson((*records)[i], int(i)));
    return reply(array);
}

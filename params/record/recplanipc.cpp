#include "params/record/recplanipc.h"

#include "params/alarmrecordwriter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

namespace recplanipcdetail {

constexpr int days = 7;

const weekschedule::SlotSchedule sound{"Sound", 6, "SoundLo", "SoundHi"};

// A week of the set's shape: two arrays of 7 day words, the low words (slots
// 0 to 31) and the high words (slots 32 to 47 in their low bits). Missing
// days read 0; words follow the low-32-bit rule, slots above 47 are dropped.
weekschedule::Week readWeek(AlarmRecordWriter *write, const weekschedule::SlotSchedule &schedule)
{
    uint32_t low[days] = {};
    uint32_t high[days] = {};
    write->heldWords(schedule.lowKey, low, days, AlarmRecordWriter::Words::Numbers);
    write->heldWords(schedule.highKey, high, days, AlarmRecordWriter::Words::Numbers);
    weekschedule::Week week{};
    for (int d = 0; d < days; ++d)
        week[std::size_t(d)] = ((uint64_t(high[d]) << 32) | low[d]) & weekschedule::daySlots;
    return week;
}

} // namespace recplanipcdetail

RecPlanIPC::RecPlanIPC() = default;

RecPlanIPC::~RecPlanIPC() = default;

std::string RecPlanIPC::getParam(bool useDefault)
{
    return getRecordPlans(useDefault, &RecPlanIPC::recordToJson);
}

int RecPlanIPC::setParam(std::string json)
{
    return setRecordPlans<Weeks>(json, &RecPlanIPC::readWeeks, &RecPlanIPC::writeWeeks);
}

Json::Value RecPlanIPC::recordToJson(const RecPlanRecord &record, int ch)
{
    Json::Value out(Json::objectValue);
    out["ch"] = ch;
    weekschedule::slotSchedulesToJson(record.slotBytes, recordPlanByteSchedules.data(),
                                      recordPlanByteSchedules.size(), &out);
    const weekschedule::SlotSchedule &sound = recplanipcdetail::sound;
    out[sound.key] = weekschedule::weekToJson(weekschedule::weekFromSlotWords(record.slotCells, sound.bit),
                                              sound.lowKey, sound.highKey);
    return out;
}

bool RecPlanIPC::readWeeks(const Json::Value &element, Weeks *weeks)
{
    const auto &byteSchedules = recordPlanByteSchedules;
    AlarmRecordWriter write(element);
    Weeks read;
    read.normal = recplanipcdetail::readWeek(&write, byteSchedules[0]);
    read.motion = recplanipcdetail::readWeek(&write, byteSchedules[1]);
    read.alarm = recplanipcdetail::readWeek(&write, byteSchedules[2]);
    read.pir = recplanipcdetail::readWeek(&write, byteSchedules[3]);
    read.sound = recplanipcdetail::readWeek(&write, recplanipcdetail::sound);
    if (!write.ok())
        return false;
    *weeks = read;
    return true;
}

void RecPlanIPC::writeWeeks(const Weeks &weeks, RecPlanRecord *record)
{
    const auto &byteSchedules = recordPlanByteSchedules;
    // Days 0 to 6 of both grids are rewritten whole; day 7 stays the device's.
    std::memset(record->slotBytes, 0, weekschedule::weekSlotBytes);
    std::memset(record->slotCells, 0, weekschedule::weekSlotBytes * sizeof record->slotCells[0]);
    weekschedule::weekToSlotBytes(weeks.normal, record->slotBytes, byteSchedules[0].bit);
    weekschedule::weekToSlotBytes(weeks.motion, record->slotBytes, byteSchedules[1].bit);
    weekschedule::weekToSlotBytes(weeks.alarm, record->slotBytes, byteSchedules[2].bit);
    weekschedule::weekToSlotBytes(weeks.pir, record->slotBytes, byteSchedules[3].bit);
    weekschedule::weekToSlotWords(weeks.sound, record->slotCells, recplanipcdetail::sound.bit);
}

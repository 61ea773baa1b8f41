#include "params/record/recplan.h"

#include "params/alarmrecordwriter.h"
#include "params/paramjson.h"
#include "params/weekschedule.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace recplandetail {

constexpr int days = 7;

// The week kept in the slot cells.
const weekschedule::SlotSchedule intelligent{"Intelligent", 0, "IntelligentLo", "IntelligentHi"};

template <typename Field>
Json::Value itemsToJson(const Field (&values)[days])
{
    Json::Value array(Json::arrayValue);
    for (const Field value : values) {
        Json::Value day(Json::objectValue);
        day["item"] = int(value);
        array.append(day);
    }
    return array;
}

// Seven day objects {"item": n}; a missing day or item reads 0, a day that is
// not an object or an item that is not a number fails the writer.
std::array<int32_t, days> readItems(AlarmRecordWriter *write, const char *key)
{
    std::array<int32_t, days> values{};
    const Json::Value &array = write->arrayMember(key);
    for (int k = 0; k < days; ++k) {
        // A day that is not an object fails the nested writer.
        AlarmRecordWriter item(paramjson::element(array, std::size_t(k)));
        item.integer32("item", &values[std::size_t(k)]);
        write->take(item);
    }
    return values;
}

template <typename Field>
void storeItems(const std::array<int32_t, days> &values, Field (&fields)[days])
{
    for (int k = 0; k < days; ++k)
        fields[k] = static_cast<Field>(values[std::size_t(k)]);
}

} // namespace recplandetail

RecPlan::RecPlan() = default;

RecPlan::~RecPlan() = default;

std::string RecPlan::getParam(bool useDefault)
{
    if (!connection)
        return errText;
    // The smart flag is this read's: set when one of its records uses them.
    bool &smart = m_smart.of(connection);
    smart = false;
    return getRecordPlans(useDefault, [&smart](const RecPlanRecord &record, int ch) {
        smart = smart || record.SmartScheduleEnable != 0;
        return recordToJson(record, ch);
    });
}

int RecPlan::setParam(std::string json)
{
    const std::vector<RecPlanRecord> *held = heldRecordPlans();
    if (!held)
        return 0;
    const bool *smartRead = m_smart.find(connection);
    const bool smart = smartRead && *smartRead;
    // The records as read, copied: the write replaces the held ones.
    const std::vector<RecPlanRecord> asRead = *held;
    struct Change
    {
        Json::Value element;
        std::size_t index = 0;
    };
    std::size_t next = 0;
    return setRecordPlans<Change>(
        json,
        [smart, &next](const Json::Value &element, Change *change) {
            change->element = element;
            change->index = next++;
            RecPlanRecord scratch{};
            return writeRecord(element, smart, nullptr, &scratch);
        },
        [smart, &asRead](const Change &change, RecPlanRecord *record) {
            writeRecord(change.element, smart, &asRead[change.index], record);
        });
}

Json::Value RecPlan::recordToJson(const RecPlanRecord &record, int ch)
{
    using recplandetail::itemsToJson;
    Json::Value out(Json::objectValue);
    out["ch"] = ch;
    out["SmartScheduleEnable"] = int(record.SmartScheduleEnable);
    out["ScheduleMode"] = int(record.ScheduleMode);
    out["onlySDexit"] = int(record.onlySDexit);
    out["PageBit"] = int(record.PageBit);
    if (record.SmartScheduleEnable != 0) {
        out["SmartNormalResolution"] = itemsToJson(record.SmartNormalResolution);
        out["SmartAlarmResolution"] = itemsToJson(record.SmartAlarmResolution);
        out["SmartNormalHour"] = itemsToJson(record.SmartNormalHour);
        out["SmartAlarmHour"] = itemsToJson(record.SmartAlarmHour);
    }
    out["SubNormalHour"] = itemsToJson(record.SubNormalHour);
    out["SubMotionHour"] = itemsToJson(record.SubMotionHour);
    weekschedule::slotSchedulesToJson(record.slotBytes, recordPlanByteSchedules.data(),
                                      recordPlanByteSchedules.size(), &out);
    const weekschedule::SlotSchedule &intelligent = recplandetail::intelligent;
    out[intelligent.key] = weekschedule::weekToJson(
        weekschedule::weekFromSlotWords(record.slotCells, intelligent.bit), intelligent.lowKey, intelligent.highKey);
    return out;
}

bool RecPlan::writeRecord(const Json::Value &element, bool smart, const RecPlanRecord *asRead,
                          RecPlanRecord *record)
{
    using recplandetail::readItems;
    using recplandetail::storeItems;
    if (!element.isNull() && !element.isObject())
        return false;
    RecPlanRecord out = *record;
    AlarmRecordWriter write(element);
    write.byte("ScheduleMode", &out.ScheduleMode);
    // The smart fields only where the device's records use them and the
    // channel records in the smart mode.
    if (smart && out.ScheduleMode == 1) {
        std::array<int32_t, recplandetail::days> values = readItems(&write, "SmartNormalResolution");
        storeItems(values, out.SmartNormalResolution);
        values = readItems(&write, "SmartAlarmResolution");
        storeItems(values, out.SmartAlarmResolution);
        values = readItems(&write, "SmartNormalHour");
        storeItems(values, out.SmartNormalHour);
        values = readItems(&write, "SmartAlarmHour");
        storeItems(values, out.SmartAlarmHour);
    }
    storeItems(readItems(&write, "SubNormalHour"), out.SubNormalHour);
    storeItems(readItems(&write, "SubMotionHour"), out.SubMotionHour);
    if (!write.ok())
        return false;
    for (const weekschedule::SlotSchedule &schedule : recordPlanByteSchedules) {
        weekschedule::Week week{};
        if (!weekschedule::readWeek(element, schedule.key, schedule.lowKey, schedule.highKey, &week))
            return false;
        weekschedule::weekToSlotBytes(week, out.slotBytes, schedule.bit);
    }
    const weekschedule::SlotSchedule &intelligent = recplandetail::intelligent;
    weekschedule::Week week{};
    if (!weekschedule::readWeek(element, intelligent.key, intelligent.lowKey, intelligent.highKey, &week))
        return false;
    if (asRead) {
        const weekschedule::Week read = weekschedule::weekFromSlotWords(asRead->slotCells, intelligent.bit);
        const weekschedule::Week current = weekschedule::weekFromSlotWords(out.slotCells, intelligent.bit);
        for (std::size_t d = 0; d < week.size(); ++d) {
            if (week[d] == read[d])
                week[d] = current[d];
        }
    }
    weekschedule::weekToSlotWords(week, out.slotCells, intelligent.bit);
    out.SmartScheduleEnable = smart ? 1 : 0;
    *record = out;
    return true;
}

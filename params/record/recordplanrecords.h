#pragma once

// The record plan of a channel (parameter 520): its recording schedules and
// their settings. Several pages edit the same records, each owning some of
// their fields and bits (the intelligent recording schedule here, the record
// plan pages of the recording settings): RecordPlanRecords is their base. A
// set reads the device's records again on the same connection and changes
// only the page's own fields in them, so a change another page (or another
// client) made since this page's get is not undone.

#include "params/cparambase.h"
#include "params/weekschedule.h"

#include <json/value.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One channel's record plan, 2268 bytes. Both slot grids are 8 rows of 48
// half-hour slots, rows 0 to 6 the days of the week (weekschedule's slot
// bytes and slot words); row 7 is the device's.
struct RecPlanRecord
{
    uint32_t StructSize;
    uint8_t reserved4[132];
    uint8_t SmartScheduleEnable;
    uint8_t ScheduleMode;
    uint8_t onlySDexit;
    uint8_t PageBit;
    uint8_t SmartNormalResolution[7];
    uint8_t reserved147;
    uint8_t SmartAlarmResolution[7];
    uint8_t reserved155;
    int32_t SmartNormalHour[7];
    uint8_t reserved184[4];
    int32_t SmartAlarmHour[7];
    uint8_t reserved216[4];
    int32_t SubNormalHour[7];
    uint8_t reserved248[4];
    int32_t SubMotionHour[7];
    uint8_t reserved280[68];
    // One byte per slot: bit 0 normal, 1 motion, 2 alarm, 7 PIR recording;
    // bit 3 intelligent recording on hybrid recorders that keep it here.
    uint8_t slotBytes[8 * 48];
    // One 32-bit word per slot: bit 0 intelligent recording, 1 AI face
    // detection, 2 AI pedestrian detection, 3 AI intelligent, 6 sound.
    uint32_t slotCells[8 * 48];
};
static_assert(sizeof(RecPlanRecord) == 2268, "RecPlanRecord size");
static_assert(offsetof(RecPlanRecord, SmartScheduleEnable) == 136, "RecPlanRecord layout");
static_assert(offsetof(RecPlanRecord, SmartNormalResolution) == 140, "RecPlanRecord layout");
static_assert(offsetof(RecPlanRecord, SmartAlarmResolution) == 148, "RecPlanRecord layout");
static_assert(offsetof(RecPlanRecord, SmartNormalHour) == 156, "RecPlanRecord layout");
static_assert(offsetof(RecPlanRecord, SmartAlarmHour) == 188, "RecPlanRecord layout");
static_assert(offsetof(RecPlanRecord, SubNormalHour) == 220, "RecPlanRecord layout");
static_assert(offsetof(RecPlanRecord, SubMotionHour) == 252, "RecPlanRecord layout");
static_assert(offsetof(RecPlanRecord, slotBytes) == 348, "RecPlanRecord layout");
static_assert(offsetof(RecPlanRecord, slotCells) == 732, "RecPlanRecord layout");

// The weeks of the slot bytes both record plan pages show: "Normal",
// "Motion", "Alarm" and "Pir" (bits 0, 1, 2 and 7).
extern const std::array<weekschedule::SlotSchedule, 4> recordPlanByteSchedules;

class RecordPlanRecords : public CParamBase
{
public:
    static constexpr int32_t paramId = 520;

protected:
    // Reads every channel's record plan (current values or the factory's);
    // what was read stays with the connection for its set. `records` then
    // points at them.
    QueryResult readRecordPlans(bool useDefault, const std::vector<RecPlanRecord> **records);

    // Changes one record the device holds now (index: the channel's position
    // in the device's records). It writes only what the page owns.
    using OwnFields = std::function<void(std::size_t index, RecPlanRecord *record)>;

    // The page's set: only after a successful read on this connection (else
    // 0 and nothing sent). Reads the device's current records again, lets
    // `ownFields` change each of them and writes them all: 1 done, 2
    // refused, 0 failure (also when the read fails).
    int writeRecordPlans(const OwnFields &ownFields);

    // The page's get: reads the records and answers the array of each
    // record's toJson(record, position), or the failure's text.
    using RecordToJson = std::function<Json::Value(const RecPlanRecord &record, int ch)>;
    std::string getRecordPlans(bool useDefault, const RecordToJson &toJson);

    // The page's set of an array whose element j changes record j: every
    // element (at most as many as records held) is read by `read` first, so
    // a value of the wrong kind (read answers false) sends nothing; then
    // `apply` writes each read change into the device's current record.
    template <typename Change>
    int setRecordPlans(const std::string &json, const std::function<bool(const Json::Value &, Change *)> &read,
                       const std::function<void(const Change &, RecPlanRecord *)> &apply)
    {
        Json::Value elements;
        if (!parseSetArray(json, &elements))
            return 0;
        const std::size_t held = heldRecordPlanCount();
        if (held == 0)
            return 0;
        std::vector<Change> changes(std::min<std::size_t>(elements.size(), held));
        for (std::size_t j = 0; j < changes.size(); ++j) {
            if (!read(elements[Json::ArrayIndex(j)], &changes[j]))
                return 0;
        }
        return writeRecordPlans([&changes, &apply](std::size_t index, RecPlanRecord *record) {
            if (index < changes.size())
                apply(changes[index], record);
        });
    }

    // Records the last read on this connection delivered (0 without one).
    std::size_t heldRecordPlanCount();
    // Those records themselves (null without a read); valid until the next
    // read or write.
    const std::vector<RecPlanRecord> *heldRecordPlans();

private:
    ConnectionState<std::vector<RecPlanRecord>> m_held{this};
};

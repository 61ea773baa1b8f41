#pragma once

#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

// One channel's smart recording schedule (parameter 585), 392 bytes: 8 rows
// of 48 half-hour slot bytes, rows 0 to 6 the days of the week, row 7 the
// device's.
struct RecPlanSmartRecord
{
    uint32_t StructSize;
    uint8_t reserved4[4];
    uint8_t slotBytes[8 * 48];
};
static_assert(sizeof(RecPlanSmartRecord) == 392, "RecPlanSmartRecord size");
static_assert(offsetof(RecPlanSmartRecord, slotBytes) == 8, "RecPlanSmartRecord layout");

// The smart recording schedule of each channel (message and parameter 585):
// the week "Smart". A slot reads as on when its bit 0 is set; a set writes
// bits 0 to 5 of an "on" slot (0x3F) and clears the slot otherwise, days 0
// to 6 whole.
class RecPlanSmart : public AlarmRecordPage<RecPlanSmartRecord, RecPlanSmart>
{
public:
    RecPlanSmart();
    ~RecPlanSmart() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const RecPlanSmartRecord &record, int ch, int alarmOutCount);
    // False, with the record untouched, for a value of the wrong kind.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, RecPlanSmartRecord *record);

private:
    static constexpr int32_t paramId = 585;
};

#pragma once

#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

// One channel's FTP upload schedule (parameter 866), 456 bytes: 8 rows of 48
// half-hour slot bytes, rows 0 to 6 the days of the week, row 7 the device's.
struct FtpPlanRecord
{
    uint32_t StructSize;
    uint8_t reserved4[4];
    uint8_t slotBytes[8 * 48];
    uint8_t PageBit;
    uint8_t reserved393[63];
};
static_assert(sizeof(FtpPlanRecord) == 456, "FtpPlanRecord size");
static_assert(offsetof(FtpPlanRecord, PageBit) == 392, "FtpPlanRecord layout");

// The FTP upload schedule of each channel (message and parameter 866): the
// weeks "Normal", "Motion", "Alarm", "Pir" and "Intelligent" (slot byte bits
// 0 to 4); bits 5 to 7 and day 7 stay the device's.
class FtpPlan : public AlarmRecordPage<FtpPlanRecord, FtpPlan>
{
public:
    FtpPlan();
    ~FtpPlan() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const FtpPlanRecord &record, int ch, int alarmOutCount);
    // False, with the record untouched, for a value of the wrong kind.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, FtpPlanRecord *record);

private:
    static constexpr int32_t paramId = 866;
};

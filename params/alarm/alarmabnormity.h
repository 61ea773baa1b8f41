#pragma once

#include "params/connectionstate.h"
#include "params/cparambase.h"

#include <json/value.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// How the device reacts to one of its six abnormal conditions (parameter
// 517), 128 bytes.
struct AbnormityRecord
{
    uint32_t StructSize;
    uint8_t reserved4[4];
    uint8_t Enable;
    uint8_t BuzzerMooTime;
    uint8_t ShowMessage;
    uint8_t SendEmail;
    uint8_t AlarmOut;
    uint8_t AlarmOutTime;
    uint8_t reserved14[2];
    // One byte per alarm output.
    uint8_t AlarmOutManager[16];
    uint8_t AlarmOutManagerEx[3][32];
};
static_assert(sizeof(AbnormityRecord) == 128, "AbnormityRecord size");
static_assert(offsetof(AbnormityRecord, Enable) == 8, "AbnormityRecord layout");
static_assert(offsetof(AbnormityRecord, AlarmOutTime) == 13, "AbnormityRecord layout");
static_assert(offsetof(AbnormityRecord, AlarmOutManager) == 16, "AbnormityRecord layout");
static_assert(offsetof(AbnormityRecord, AlarmOutManagerEx) == 32, "AbnormityRecord layout");

// The abnormity alarm (message and parameter 517): the device's six abnormal
// conditions, always six records read into and written from the page's own
// array. The JSON lists them in an order of its own: element i is record
// recordOf(i) (2, 1, 0, 3, 4, 5). "AlarmOutManager" is shown and written
// only for a device with more than one alarm output.
class AlarmAbnormity : public CParamBase
{
public:
    static constexpr int32_t paramId = 517;
    static constexpr int recordCount = 6;
    using Records = std::array<AbnormityRecord, recordCount>;

    AlarmAbnormity();
    ~AlarmAbnormity() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static int recordOf(int element);
    static Json::Value recordsToJson(const Records &records, int alarmOutCount);
    // Elements beyond the six are ignored. False when an element holds a
    // value of the wrong kind; the records are then left as they were.
    static bool writeRecords(const Json::Value &elements, int alarmOutCount, Records *records);

private:
    struct State
    {
        Records records{};
        bool held = false;
        int alarmOutCount = 0;
    };
    ConnectionState<State> m_state{this};
};

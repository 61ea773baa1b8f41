#pragma once

#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The tuning values of the red mantle detector of a channel (parameter 726,
// 80 bytes): float ratios and times, two counts and a signed enable byte.
struct RedMantleRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    float fImgResizeFactor;
    float minCircleConf;
    float filterSeconds;
    int32_t minFilterSize;
    uint32_t nSkipFrames;
    float bgsUpdateSecondsSlow;
    float bgsUpdateSecondsFast;
    float fDetectRatioFixed;
    float fDetectRatioLosted;
    float fDetectRatioOcclusion;
    float fDetectRatioNonOcclusion;
    float vanishKeepSeconds;
    float toFixKeepSeconds;
    float occlusionKeepSeconds;
    float toMonitorWaitSeconds;
    float reinitWaitSeconds;
    int8_t Enable;
    uint8_t reserved73[7];
};
static_assert(sizeof(RedMantleRecord) == 80, "RedMantleRecord size");
static_assert(offsetof(RedMantleRecord, fImgResizeFactor) == 8, "RedMantleRecord layout");
static_assert(offsetof(RedMantleRecord, nSkipFrames) == 24, "RedMantleRecord layout");
static_assert(offsetof(RedMantleRecord, reinitWaitSeconds) == 68, "RedMantleRecord layout");
static_assert(offsetof(RedMantleRecord, Enable) == 72, "RedMantleRecord layout");

// The red mantle detection page (message and parameter 726): every channel's
// tuning values, read (current or default values) and written as a list.
// Floats are reported at four decimals.
class RedMantleDetection : public AlarmRecordPage<RedMantleRecord, RedMantleDetection>
{
public:
    RedMantleDetection();
    ~RedMantleDetection() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const RedMantleRecord &record, int ch, int alarmOutCount);
    // False when the element holds a member of the wrong kind.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, RedMantleRecord *record);

private:
    static constexpr int32_t paramId = 726;
};

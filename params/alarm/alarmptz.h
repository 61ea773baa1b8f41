#pragma once

#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The PTZ linkage of one channel's alarms (parameter 814), 112 bytes.
struct AlarmPtzRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    uint8_t ChnSwitch;
    uint8_t MotionLinkage;
    uint8_t IOLinkage;
    uint8_t PIRLinkage;
    uint8_t IntelliLinkage;
    uint8_t reserved13[3];
    // Linkage entry k: the PTZ channel it drives, its preset point, its switch.
    uint8_t AlarmLinkagePtzChn[32];
    uint8_t LinkagePtzPointIndex[32];
    uint8_t AlarmLinkPtzEnable[32];
};
static_assert(sizeof(AlarmPtzRecord) == 112, "AlarmPtzRecord size");
static_assert(offsetof(AlarmPtzRecord, ChnSwitch) == 8, "AlarmPtzRecord layout");
static_assert(offsetof(AlarmPtzRecord, IntelliLinkage) == 12, "AlarmPtzRecord layout");
static_assert(offsetof(AlarmPtzRecord, AlarmLinkagePtzChn) == 16, "AlarmPtzRecord layout");
static_assert(offsetof(AlarmPtzRecord, LinkagePtzPointIndex) == 48, "AlarmPtzRecord layout");
static_assert(offsetof(AlarmPtzRecord, AlarmLinkPtzEnable) == 80, "AlarmPtzRecord layout");

// The device's preset table beside the channel records (parameter 814),
// 65544 bytes: row r lists the preset points of PTZ channel r, byte i
// non-zero when preset i + 1 can be linked.
struct AlarmPtzDeviceRecord
{
    uint32_t StructSize;
    uint8_t reserved4[4];
    uint8_t NoChData[256][256];
};
static_assert(sizeof(AlarmPtzDeviceRecord) == 65544, "AlarmPtzDeviceRecord size");
static_assert(offsetof(AlarmPtzDeviceRecord, NoChData) == 8, "AlarmPtzDeviceRecord layout");

// The PTZ linkage of alarms (message and parameter 814). A get answers
// {"AllChData": [one object per channel record], "NoChData": the preset
// table, 256 rows of 256 numbers}; a set takes the "AllChData" array alone
// and never writes the table.
class AlarmPtz : public AlarmRecordPage<AlarmPtzRecord, AlarmPtz>
{
public:
    static constexpr int32_t paramId = 814;

    AlarmPtz();
    ~AlarmPtz() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const AlarmPtzRecord &record, int ch, int alarmOutCount);
    static Json::Value replyWithDevice(const AlarmPtzDeviceRecord &device, const Json::Value &channels);
    // False when the element holds a value of the wrong kind.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, AlarmPtzRecord *record);
};

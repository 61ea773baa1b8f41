#pragma once

#include "params/devicechannelrecordpage.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The device-wide recording settings of parameter 519, 8 bytes.
struct RecConfigGlobalRecord
{
    uint32_t StructSize;
    uint8_t RecordMode;
    uint8_t PackTime;
    uint8_t PreRecordTime;
    uint8_t RedundanceRec;
};
static_assert(sizeof(RecConfigGlobalRecord) == 8, "RecConfigGlobalRecord size");

// One range entry of a channel's recording settings, 12 bytes.
struct RecConfigRange
{
    uint8_t FrameRateMin;
    uint8_t FrameRateMax;
    uint8_t reserved2[2];
    uint16_t ResolutionWidth;
    uint16_t ResolutionHight;
    uint32_t BitrateRange;
};
static_assert(sizeof(RecConfigRange) == 12, "RecConfigRange size");

// One channel's recording settings of parameter 519, 116 bytes.
struct RecConfigChannelRecord
{
    uint32_t StructSize;
    uint8_t reserved4[4];
    uint8_t ChnCloseOrOpen;
    uint8_t RecordStreamMode;
    uint8_t PreRecSwitch;
    uint8_t RecordAudioEnable;
    RecConfigRange ranges[8];
    uint8_t Num;
    uint8_t ResolutionIndex;
    uint8_t reserved110;
    uint8_t OffLineRecSwitch;
    uint8_t Audio;
    uint8_t EncTypeList;
    uint8_t EncTypeVal;
    uint8_t pageBit;
};
static_assert(sizeof(RecConfigChannelRecord) == 116, "RecConfigChannelRecord size");
static_assert(offsetof(RecConfigChannelRecord, ranges) == 12, "RecConfigChannelRecord layout");
static_assert(offsetof(RecConfigChannelRecord, Num) == 108, "RecConfigChannelRecord layout");
static_assert(offsetof(RecConfigChannelRecord, OffLineRecSwitch) == 111, "RecConfigChannelRecord layout");
static_assert(offsetof(RecConfigChannelRecord, pageBit) == 115, "RecConfigChannelRecord layout");

// The recording settings (message and parameter 519): per channel its
// switches and the device's ranges, and in every element the device-wide
// record mode, pack time, pre-record time and redundant recording. A set
// takes the device-wide values from the element that element 0's "curCh"
// names; a "curCh" naming no element (an empty array among them) fails the
// set instead of writing zeros into the device-wide record.
class RecConfig : public DeviceChannelRecordPage<RecConfigGlobalRecord, RecConfigChannelRecord, RecConfig>
{
public:
    RecConfig();
    ~RecConfig() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const RecConfigGlobalRecord &device, const RecConfigChannelRecord &record,
                                    int ch);
    // False, with the record untouched, for a value of the wrong kind.
    static bool writeRecord(const Json::Value &element, RecConfigChannelRecord *record);
    // The device-wide values from the element "curCh" names; false when it
    // names no element or a value is of the wrong kind.
    static bool writeDevice(const Json::Value &elements, RecConfigGlobalRecord *device);

private:
    static constexpr int32_t paramId = 519;
};

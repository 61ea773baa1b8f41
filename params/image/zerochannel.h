#pragma once

#include "params/devicerecordpage.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>

// Parameter 601: the recorder's zero channel (one stream of several channels
// in a split), 352 bytes: its name, place, stream settings, split and the
// channels it shows (one byte per channel).
struct ZeroChannelRecord
{
    uint32_t StructSize;
    char ChnName[64];
    uint8_t Position;
    uint8_t Fps;
    uint8_t Resolution;
    uint8_t ZeroChnSwitch;
    uint8_t Bitrate;
    uint8_t SplitMode;
    uint8_t DwellTime;
    uint8_t Reserved75[5];
    uint8_t ChnList[256];
    uint8_t Reserved336[16];
};
static_assert(sizeof(ZeroChannelRecord) == 352, "ZeroChannelRecord size");
static_assert(offsetof(ZeroChannelRecord, ChnName) == 4, "ZeroChannelRecord layout");
static_assert(offsetof(ZeroChannelRecord, Position) == 68, "ZeroChannelRecord layout");
static_assert(offsetof(ZeroChannelRecord, DwellTime) == 74, "ZeroChannelRecord layout");
static_assert(offsetof(ZeroChannelRecord, ChnList) == 80, "ZeroChannelRecord layout");

// Zero channel (message and parameter 601): one device-level record as one
// JSON object. A get of the factory values answers the current ones.
class ZeroChannel : public DeviceRecordPage<ZeroChannelRecord, ZeroChannel>
{
public:
    static constexpr int32_t paramId = 601;

    ZeroChannel();
    ~ZeroChannel() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const ZeroChannelRecord &record);
    // The name ends on the last whole UTF-8 character that fits its 64
    // bytes; list entries the array lacks are cleared. False when the object
    // holds a member of the wrong kind.
    static bool writeRecord(const Json::Value &object, ZeroChannelRecord *record);
};

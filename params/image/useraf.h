#pragma once

#include "params/alarmrecordpage.h"
#include "params/channelrecordpage.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Parameter 714: the focus settings of each channel, one 32-byte record per
// channel.
struct UserAFRecord
{
    uint32_t StructSize;
    uint32_t ChannelMask;
    uint8_t AFMode;
    uint8_t PowerMode;
    uint8_t TDNAFSwitch;
    uint8_t Reserved[21];
};
static_assert(sizeof(UserAFRecord) == 32, "UserAFRecord size");
static_assert(offsetof(UserAFRecord, AFMode) == 8, "UserAFRecord layout");
static_assert(offsetof(UserAFRecord, TDNAFSwitch) == 10, "UserAFRecord layout");

// Request types 1000 and 1200 (every channel; the device's focus page has no
// defaults, so both read the current values), 2000 (every channel, written
// over the records the last list read on the same connection left) and
// 0..254 (one channel; a write needs a read of that channel on the same
// connection).
class UserAF : public ChannelRecordPage<AlarmRecordPage<UserAFRecord, UserAF>, UserAFRecord>
{
public:
    static constexpr int32_t paramId = 714;

    UserAF();
    ~UserAF() override;

    std::string getParam(bool useDefault) override;
    std::string getChannelParam(int channel) override;
    int setParam(std::string json) override;
    int setChannelParam(int channel, std::string json) override;

    // The read keys of a record (no position key).
    static Json::Value recordToJson(const UserAFRecord &record, int ch, int alarmOutCount);
    // The write keys into a record (a missing key writes 0); false when a
    // member has the wrong kind. The selector and size are set by the caller.
    static bool writeRecord(const Json::Value &input, int alarmOutCount, UserAFRecord *record);
};

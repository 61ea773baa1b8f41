#pragma once

#include "params/channelrecordpage.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Parameter 715: the live-view controls of each channel (cross counting,
// preview audio, floodlight, siren, flash light, line-out volume, the button
// operated, red-blue light), one 64-byte record per channel. The siren's own
// switch, value and duration and the strobe frequency sit in bytes older
// firmware leaves zero; a device that does not know them ignores them.
struct LiveParamRecord
{
    uint32_t StructSize;
    uint32_t ChannelMask;
    uint32_t IntCrossSwitch;
    uint8_t PreviewAudioEnable;
    uint8_t FloodLightMode;
    uint8_t FloodLightValue;
    uint8_t AudioAlarmSwitch;
    uint8_t FlashLight;
    uint8_t LineOutVolume;
    uint8_t FlashFrequency;
    uint8_t SirenSwitch;
    uint8_t SirenValue;
    uint8_t SirenTime;
    uint8_t OperBtn;
    uint8_t SnapFlag;
    char OnvifVersion[16];
    uint8_t PageBit;
    uint8_t RedBlueLightSwitch;
    uint8_t StrobeFrequency;
    uint8_t Reserved2[21];
};
static_assert(sizeof(LiveParamRecord) == 64, "LiveParamRecord size");
static_assert(offsetof(LiveParamRecord, IntCrossSwitch) == 8, "LiveParamRecord layout");
static_assert(offsetof(LiveParamRecord, FloodLightMode) == 13, "LiveParamRecord layout");
static_assert(offsetof(LiveParamRecord, FlashFrequency) == 18, "LiveParamRecord layout");
static_assert(offsetof(LiveParamRecord, SirenSwitch) == 19, "LiveParamRecord layout");
static_assert(offsetof(LiveParamRecord, SirenTime) == 21, "LiveParamRecord layout");
static_assert(offsetof(LiveParamRecord, OperBtn) == 22, "LiveParamRecord layout");
static_assert(offsetof(LiveParamRecord, OnvifVersion) == 24, "LiveParamRecord layout");
static_assert(offsetof(LiveParamRecord, PageBit) == 40, "LiveParamRecord layout");
static_assert(offsetof(LiveParamRecord, RedBlueLightSwitch) == 41, "LiveParamRecord layout");
static_assert(offsetof(LiveParamRecord, StrobeFrequency) == 42, "LiveParamRecord layout");

// Request types 900 (every channel) and 0..254 (one channel, read and write).
// A channel write sends the record the last read of that channel on the same
// connection left, with the named keys changed; without that read it sends
// nothing. The siren fields and the strobe frequency are written only when
// the write names them, so writers that never read them keep them.
class LiveParam : public ChannelRecordPage<CParamBase, LiveParamRecord>
{
public:
    static constexpr int32_t paramId = 715;

    LiveParam();
    ~LiveParam() override;

    std::string queryWithArg(std::string arg) override;
    std::string getChannelParam(int channel) override;
    int setChannelParam(int channel, std::string json) override;

    // The read keys of a record; channel gives "chn".
    static Json::Value recordToJson(const LiveParamRecord &record, int channel);
    // The channel write's keys into a record; false when a member has the
    // wrong kind. The selector and size are set by the caller.
    static bool writeRecord(const Json::Value &input, LiveParamRecord *record);
};

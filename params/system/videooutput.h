#pragma once

#include "params/devicerecordpage.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>

// Parameter 807: the recorder's local video outputs, 1216 bytes. Arrays of
// four entries are per video output, of two per spot output. What an output
// offers (features, resolutions, layouts) and which outputs exist are the
// device's and never written; each output's channel list holds one byte per
// position of its layout.
struct VideoOutputRecord
{
    uint32_t StructSize;
    uint32_t UseMask[4];
    uint32_t ResolutionMask[4];
    uint32_t SplitModeMask[4];
    uint32_t OutputDevFlag;
    uint32_t AutoSEQTime[4];
    uint8_t SeqSplitMode[4];
    uint8_t Resolution[4];
    uint8_t Transparency[4];
    uint8_t HDMIOverscan;
    uint8_t HideNCD;
    uint8_t SpotOutSplitModeMode[2];
    uint8_t IsStaticMode[4];
    uint8_t IsEnFullScreen[4];
    uint32_t SpotPollFlag[8];
    uint8_t VideoIndex[4][256];
    uint32_t SpotOutSplitModeMask[2];
    uint8_t IsSpot;
    uint8_t Reserved1161[55];
};
static_assert(sizeof(VideoOutputRecord) == 1216, "VideoOutputRecord size");
static_assert(offsetof(VideoOutputRecord, OutputDevFlag) == 52, "VideoOutputRecord layout");
static_assert(offsetof(VideoOutputRecord, AutoSEQTime) == 56, "VideoOutputRecord layout");
static_assert(offsetof(VideoOutputRecord, HDMIOverscan) == 84, "VideoOutputRecord layout");
static_assert(offsetof(VideoOutputRecord, SpotOutSplitModeMode) == 86, "VideoOutputRecord layout");
static_assert(offsetof(VideoOutputRecord, IsEnFullScreen) == 92, "VideoOutputRecord layout");
static_assert(offsetof(VideoOutputRecord, SpotPollFlag) == 96, "VideoOutputRecord layout");
static_assert(offsetof(VideoOutputRecord, VideoIndex) == 128, "VideoOutputRecord layout");
static_assert(offsetof(VideoOutputRecord, SpotOutSplitModeMask) == 1152, "VideoOutputRecord layout");
static_assert(offsetof(VideoOutputRecord, IsSpot) == 1160, "VideoOutputRecord layout");

// Video outputs (message and parameter 807): one device-level record as one
// JSON object. A get of the factory values answers the current ones.
class VideoOutput : public DeviceRecordPage<VideoOutputRecord, VideoOutput>
{
public:
    static constexpr int32_t paramId = 807;

    VideoOutput();
    ~VideoOutput() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const VideoOutputRecord &record);
    // Array entries the input lacks write 0, also each whole channel list;
    // "HideNCD" and "IsSpot" are written only when present. False when the
    // object holds a member of the wrong kind.
    static bool writeRecord(const Json::Value &object, VideoOutputRecord *record);
};

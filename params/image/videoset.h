#pragma once

#include "params/alarmrecordpage.h"
#include "params/channelrecordpage.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Parameter 508: a channel's picture colour, one 96-byte record per channel:
// hue ("Chroma"), brightness, contrast, saturation, sharpness and gamma, a
// second set of the same values with the sunrise and sunset times that
// switch between the two, and display flags. DefaultRequest 1 asks the
// device to put back its factory colour, whatever the values beside it say.
struct VideoSetRecord
{
    uint32_t StructSize;
    uint32_t ChannelMask;
    uint8_t Chroma;
    uint8_t Brightness;
    uint8_t Contrast;
    uint8_t Saturation;
    uint8_t DefaultRequest;
    uint8_t Sharpness;
    // Bits 0-1 colour mode, 2-5 display rule, 6 show default; bit 7 unused.
    uint8_t display;
    // Bits 0-1 load balancing; the rest is the device's.
    uint8_t loadBalancing;
    uint8_t Gamma;
    uint8_t Chroma2;
    uint8_t Brightness2;
    uint8_t Contrast2;
    uint8_t Saturation2;
    uint8_t Sharpness2;
    uint8_t reserved22[66];
    uint8_t SunRiseHour;
    uint8_t SunRiseMinute;
    uint8_t SunRiseSecond;
    uint8_t reserved91;
    uint8_t SunSetHour;
    uint8_t SunSetMinute;
    uint8_t SunSetSecond;
    uint8_t reserved95;
};
static_assert(sizeof(VideoSetRecord) == 96, "VideoSetRecord size");
static_assert(offsetof(VideoSetRecord, ChannelMask) == 4, "VideoSetRecord layout");
static_assert(offsetof(VideoSetRecord, Chroma) == 8, "VideoSetRecord layout");
static_assert(offsetof(VideoSetRecord, DefaultRequest) == 12, "VideoSetRecord layout");
static_assert(offsetof(VideoSetRecord, Sharpness) == 13, "VideoSetRecord layout");
static_assert(offsetof(VideoSetRecord, display) == 14, "VideoSetRecord layout");
static_assert(offsetof(VideoSetRecord, Gamma) == 16, "VideoSetRecord layout");
static_assert(offsetof(VideoSetRecord, Sharpness2) == 21, "VideoSetRecord layout");
static_assert(offsetof(VideoSetRecord, SunRiseHour) == 88, "VideoSetRecord layout");
static_assert(offsetof(VideoSetRecord, SunSetHour) == 92, "VideoSetRecord layout");
static_assert(offsetof(VideoSetRecord, SunSetSecond) == 94, "VideoSetRecord layout");

// Request types 1000 and 1200 (every channel, current or default values),
// 2000 (every channel, written over the records the last list read on the
// same connection left) and 0..254 (one channel). A channel write changes the
// one value its "key" names in the record the last read of that channel on
// the same connection left; without that read, or after a factory colour
// write (whose values only the device knows), it sends nothing. The channel
// read also answers "sound", the play library's volume on this computer, and
// "key" 5 sets that volume from "Chroma": the device's record then goes back
// with no colour value changed.
class VideoSet : public ChannelRecordPage<AlarmRecordPage<VideoSetRecord, VideoSet>, VideoSetRecord>
{
public:
    static constexpr int32_t paramId = 508;
    // The values of a channel write's "key".
    enum Key {
        KeyBrightness = 1,
        KeyContrast = 2,
        KeySaturation = 3,
        KeyHue = 4,
        KeyPlayVolume = 5,
        KeyFactory = 6,
        KeySharpness = 7,
        KeyLoadBalancing = 8,
        KeyGamma = 9,
        KeyBrightness2 = 10,
        KeyContrast2 = 11,
        KeySaturation2 = 12,
        KeyHue2 = 13,
        KeySharpness2 = 14
    };

    VideoSet();
    ~VideoSet() override;

    std::string getParam(bool useDefault) override;
    std::string getChannelParam(int channel) override;
    int setParam(std::string json) override;
    int setChannelParam(int channel, std::string json) override;

    // A list element: the values, both sets, the display rule and flag, the
    // sunrise and sunset times (no position key).
    static Json::Value recordToJson(const VideoSetRecord &record, int ch, int alarmOutCount);
    // The channel read's object, without "sound".
    static Json::Value channelToJson(const VideoSetRecord &record);
    // A list element into its record; false when a member has the wrong kind.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, VideoSetRecord *record);
    // A channel write into the record: the value "key" names (keys 1 to 4
    // also take the other three of hue, brightness, contrast and saturation
    // when given), the default request, and the sunrise and sunset hours and
    // minutes when the write names their objects. False when a member has the wrong kind; the
    // record is then unchanged.
    static bool writeChannel(const Json::Value &input, VideoSetRecord *record);
};

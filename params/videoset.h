#pragma once

#include "params/connectionstate.h"
#include "params/cparambase.h"

#include <cstddef>
#include <cstdint>

// Parameter 508: a channel's picture colour (hue as "Chroma", brightness,
// contrast, saturation) with its sharpness and noise reduction, one 32-byte
// record per channel. OperKey tells the device what a write changed; 6 asks
// it to put back its factory colour, whatever the values beside it say.
struct VideoSetRecord
{
    uint32_t StructSize;
    uint32_t ChannelMask;
    uint8_t Chroma;
    uint8_t Brightness;
    uint8_t Contrast;
    uint8_t Saturation;
    uint8_t Sharpness;
    uint8_t Denoise;
    uint8_t OperKey;
    uint8_t Reserved[17];
};
static_assert(sizeof(VideoSetRecord) == 32, "VideoSetRecord size");
static_assert(offsetof(VideoSetRecord, ChannelMask) == 4, "VideoSetRecord layout");
static_assert(offsetof(VideoSetRecord, Chroma) == 8, "VideoSetRecord layout");
static_assert(offsetof(VideoSetRecord, Saturation) == 11, "VideoSetRecord layout");
static_assert(offsetof(VideoSetRecord, Sharpness) == 12, "VideoSetRecord layout");
static_assert(offsetof(VideoSetRecord, OperKey) == 14, "VideoSetRecord layout");

// Request types 0..254: one channel, read and write. A write changes the
// named keys of the channel's record as the last read on the same connection
// left it; without a read of that channel there (or after a factory colour
// write, whose values only the device knows) it fails and sends nothing.
// The read also answers "sound", the play library's volume on this computer,
// and "key" 5 sets that volume from "Chroma": the device's record then goes
// back with no value changed.
class VideoSet : public CParamBase
{
public:
    static constexpr int32_t paramId = 508;
    // OperKey values: which value a write changed, or the factory colour.
    enum OperKey : uint8_t {
        KeyBrightness = 1,
        KeyContrast = 2,
        KeySaturation = 3,
        KeyHue = 4,
        KeyPlayVolume = 5,
        KeyFactory = 6
    };

    VideoSet();
    ~VideoSet() override;

    std::string getChannelParam(int channel) override;
    int setChannelParam(int channel, std::string json) override;

    // The read keys of a record; channel gives "chn".
    static Json::Value recordToJson(const VideoSetRecord &record, int channel);
    // A write's keys into a record ("key" into OperKey); absent keys keep the
    // record's values. The selector and size are set by the caller. Key 5
    // names the play volume, not the device's colour: the record stays as it
    // is, with OperKey 0. A member of the wrong kind changes nothing and
    // answers false.
    static bool writeRecord(const Json::Value &input, VideoSetRecord *record);

private:
    // Reads the channel into the held record; QueryDone when it did.
    QueryResult readChannel(int channel);

    struct State
    {
        VideoSetRecord channelRecord{};
        // The channel the held record was read from; -1 before any read.
        int channel = -1;
    };
    ConnectionState<State> m_state{this};
};

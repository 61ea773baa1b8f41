#pragma once

// The video encoder records of the network library (parameters 570, 571, 572,
// 704 and 815), little-endian with natural alignment, and their conversion to
// the JSON the encoder pages answer and back.

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// One selectable resolution of a stream, 12 bytes; a record holds eight, of
// which the first `Num` are valid.
struct EncodeCapabilityEntry
{
    uint8_t FrameRateMin;
    uint8_t FrameRateMax;
    uint8_t Reserved2[2];
    uint16_t ResolutionWidth;
    uint16_t ResolutionHight;
    uint32_t BitrateRange;      // bit i: bit-rate preset i allowed at this resolution
};
static_assert(sizeof(EncodeCapabilityEntry) == 12, "EncodeCapabilityEntry size");
static_assert(offsetof(EncodeCapabilityEntry, ResolutionWidth) == 4, "EncodeCapabilityEntry layout");
static_assert(offsetof(EncodeCapabilityEntry, ResolutionHight) == 6, "EncodeCapabilityEntry layout");
static_assert(offsetof(EncodeCapabilityEntry, BitrateRange) == 8, "EncodeCapabilityEntry layout");

// Encoder of one stream of one channel, 132 bytes (parameters 570, 571, 572, 815).
struct StreamEncodeRecord
{
    uint32_t StructSize;        // 132
    uint32_t ChannelBits;       // bit i: the record applies to channel i
    uint8_t BitRateMode;
    uint8_t Bitrate;            // index of a bit-rate preset
    uint16_t CustomBitrate;
    uint8_t BitrateType;
    uint8_t VideoQuality;
    uint8_t AudioSwitch;
    uint8_t Num;                // valid capability entries, 0..8
    uint8_t IFrameInterval;
    uint8_t Fps;
    uint8_t ResolutionsetIndex;
    uint8_t HaveAudio;
    EncodeCapabilityEntry Capabilities[8];
    uint8_t VideoSwitch;
    uint8_t AudioEncType;
    uint8_t VideoEncType;
    uint8_t ProfileLevel;
    uint8_t UsedEncType;
    uint8_t AMRSwitch;
    uint8_t SoleResolutionMode;
    uint8_t Flags;              // bit 0 JPEG in use, bit 1 hide the codec type
    uint8_t Reserved124;
    uint8_t Reserver[7];
};
static_assert(sizeof(StreamEncodeRecord) == 132, "StreamEncodeRecord size");
static_assert(offsetof(StreamEncodeRecord, ChannelBits) == 4, "StreamEncodeRecord layout");
static_assert(offsetof(StreamEncodeRecord, BitRateMode) == 8, "StreamEncodeRecord layout");
static_assert(offsetof(StreamEncodeRecord, CustomBitrate) == 10, "StreamEncodeRecord layout");
static_assert(offsetof(StreamEncodeRecord, BitrateType) == 12, "StreamEncodeRecord layout");
static_assert(offsetof(StreamEncodeRecord, Num) == 15, "StreamEncodeRecord layout");
static_assert(offsetof(StreamEncodeRecord, Fps) == 17, "StreamEncodeRecord layout");
static_assert(offsetof(StreamEncodeRecord, HaveAudio) == 19, "StreamEncodeRecord layout");
static_assert(offsetof(StreamEncodeRecord, Capabilities) == 20, "StreamEncodeRecord layout");
static_assert(offsetof(StreamEncodeRecord, VideoSwitch) == 116, "StreamEncodeRecord layout");
static_assert(offsetof(StreamEncodeRecord, UsedEncType) == 120, "StreamEncodeRecord layout");
static_assert(offsetof(StreamEncodeRecord, AMRSwitch) == 121, "StreamEncodeRecord layout");
static_assert(offsetof(StreamEncodeRecord, SoleResolutionMode) == 122, "StreamEncodeRecord layout");
static_assert(offsetof(StreamEncodeRecord, Flags) == 123, "StreamEncodeRecord layout");
static_assert(offsetof(StreamEncodeRecord, Reserver) == 125, "StreamEncodeRecord layout");

// Encoder of the mobile stream with an encoded area, 160 bytes (parameter 704):
// the stream fields lie 20 bytes further on, after the size and the region.
struct MobileAreaEncodeRecord
{
    uint32_t StructSize;        // 160
    uint32_t ChannelBits;
    int16_t res_w;
    int16_t res_h;
    int16_t RectX;
    int16_t RectY;
    int16_t RectW;
    int16_t RectH;
    uint8_t Reserved20[8];
    uint8_t BitRateMode;
    uint8_t Bitrate;
    uint16_t CustomBitrate;
    uint8_t BitrateType;
    uint8_t VideoQuality;
    uint8_t AudioSwitch;
    uint8_t Num;
    uint8_t IFrameInterval;
    uint8_t Fps;
    uint8_t ResolutionsetIndex;
    uint8_t HaveAudio;
    EncodeCapabilityEntry Capabilities[8];
    uint8_t VideoSwitch;
    uint8_t AudioEncType;
    uint8_t VideoEncType;
    uint8_t ProfileLevel;
    uint8_t UsedEncType;
    uint8_t Reserved141[2];
    uint8_t Flags;              // bit 0 JPEG in use, bit 1 hide the codec type
    uint8_t Reserved144[8];
    uint8_t areaSwitch;
    uint8_t Reserved153[7];
};
static_assert(sizeof(MobileAreaEncodeRecord) == 160, "MobileAreaEncodeRecord size");
static_assert(offsetof(MobileAreaEncodeRecord, res_w) == 8, "MobileAreaEncodeRecord layout");
static_assert(offsetof(MobileAreaEncodeRecord, RectX) == 12, "MobileAreaEncodeRecord layout");
static_assert(offsetof(MobileAreaEncodeRecord, RectH) == 18, "MobileAreaEncodeRecord layout");
static_assert(offsetof(MobileAreaEncodeRecord, BitRateMode) == 28, "MobileAreaEncodeRecord layout");
static_assert(offsetof(MobileAreaEncodeRecord, CustomBitrate) == 30, "MobileAreaEncodeRecord layout");
static_assert(offsetof(MobileAreaEncodeRecord, Fps) == 37, "MobileAreaEncodeRecord layout");
static_assert(offsetof(MobileAreaEncodeRecord, HaveAudio) == 39, "MobileAreaEncodeRecord layout");
static_assert(offsetof(MobileAreaEncodeRecord, Capabilities) == 40, "MobileAreaEncodeRecord layout");
static_assert(offsetof(MobileAreaEncodeRecord, VideoSwitch) == 136, "MobileAreaEncodeRecord layout");
static_assert(offsetof(MobileAreaEncodeRecord, UsedEncType) == 140, "MobileAreaEncodeRecord layout");
static_assert(offsetof(MobileAreaEncodeRecord, Flags) == 143, "MobileAreaEncodeRecord layout");
static_assert(offsetof(MobileAreaEncodeRecord, areaSwitch) == 152, "MobileAreaEncodeRecord layout");

// Which of the optional keys a page reads and writes besides those every
// encoder page shares (the table of the encoder pages).
struct EncodeKeys
{
    bool readVideoSwitch = false;
    bool writeVideoSwitch = false;
    bool readAudioEncType = false;
    bool writeAudioEncType = false;
    bool amrSwitch = false;             // read and written
    bool readSoleResolutionMode = false;
    bool reservers = false;             // "reserver0".."reserver6", read and written
};

// Conversions between the records and the page's JSON objects. A write fails
// (false) when the element or a member has a kind that cannot be read as the
// field (a text, array or object where a number belongs; a non-object element);
// it may then have written some fields of the record.
namespace encoderecords {

EncodeKeys mainStreamKeys();
EncodeKeys subStreamKeys();
EncodeKeys mobileStreamKeys();
EncodeKeys alarmStreamKeys();

void readStream(const StreamEncodeRecord &record, const EncodeKeys &keys, Json::Value *object);
bool writeStream(const Json::Value &object, const EncodeKeys &keys, StreamEncodeRecord *record);

// The mobile area record: the keys of the mobile stream page's 704 column.
void readMobileArea(const MobileAreaEncodeRecord &record, Json::Value *object);
bool writeMobileArea(const Json::Value &object, MobileAreaEncodeRecord *record);

// A page's reply: one object per record, "ch" its position.
Json::Value readStreams(const std::vector<StreamEncodeRecord> &records, const EncodeKeys &keys);
Json::Value readMobileAreas(const std::vector<MobileAreaEncodeRecord> &records);

// Element j of the array into record j, for the records held: elements
// beyond them are ignored. False, with the records unchanged, when an element
// cannot be read.
bool writeStreams(const Json::Value &array, const EncodeKeys &keys, std::vector<StreamEncodeRecord> *records);
bool writeMobileAreas(const Json::Value &array, std::vector<MobileAreaEncodeRecord> *records);

} // namespace encoderecords

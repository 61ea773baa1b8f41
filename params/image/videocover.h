#pragma once

#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>

// One cover rectangle in the picture's coordinates, as the device keeps them.
struct CoverArea
{
    uint32_t Reserved;
    int32_t CoverSwitch;
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t h;
};
static_assert(sizeof(CoverArea) == 24, "CoverArea size");
static_assert(offsetof(CoverArea, CoverSwitch) == 4, "CoverArea layout");
static_assert(offsetof(CoverArea, h) == 20, "CoverArea layout");

// Parameter 509: the privacy covers of one channel, 308 bytes. Byte 8 holds
// the switch (bits 0-1) and the cover mode (bits 2-3), which decides what
// bytes 12 to 203 hold: mode 0 eight rectangles, mode 1 a 48-byte cover grid
// over their first 48 bytes, modes 2 and 3 neither. Four further rectangles
// and the picture's resolution follow.
struct VideoCoverRecord
{
    uint32_t StructSize;
    uint32_t ChannelWord;
    uint8_t SwitchAndMode;
    uint8_t VideoCoverNum;
    uint8_t Reserved10;
    uint8_t MosaicLevel;
    CoverArea Areas[8];
    CoverArea Areas2[4];
    uint32_t ResWidth;
    uint32_t ResHeight;
};
static_assert(sizeof(VideoCoverRecord) == 308, "VideoCoverRecord size");
static_assert(offsetof(VideoCoverRecord, SwitchAndMode) == 8, "VideoCoverRecord layout");
static_assert(offsetof(VideoCoverRecord, MosaicLevel) == 11, "VideoCoverRecord layout");
static_assert(offsetof(VideoCoverRecord, Areas) == 12, "VideoCoverRecord layout");
static_assert(offsetof(VideoCoverRecord, Areas2) == 204, "VideoCoverRecord layout");
static_assert(offsetof(VideoCoverRecord, ResWidth) == 300, "VideoCoverRecord layout");
static_assert(offsetof(VideoCoverRecord, ResHeight) == 304, "VideoCoverRecord layout");

// Privacy covers of every channel (message and parameter 509): an array with
// one object per channel record, read and written whole; one channel's
// object is refreshed after a get on the same connection.
class VideoCover : public AlarmRecordPage<VideoCoverRecord, VideoCover>
{
public:
    static constexpr int32_t paramId = 509;
    // The cover grid of mode 1 over the first bytes of the rectangles.
    static constexpr int gridBytes = 48;

    VideoCover();
    ~VideoCover() override;

    std::string getParam(bool useDefault) override;
    std::string getChannelParam(int channel) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const VideoCoverRecord &record, int ch, int alarmOutCount);
    // The switch, the rectangles or the grid of the record's cover mode, the
    // further rectangles and the mosaic level. The cover mode, the count and
    // the resolution are the device's. False when the element holds a member
    // of the wrong kind.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, VideoCoverRecord *record);
};

#pragma once

#include "params/cparambase.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

// One channel's recording state of parameter 702, 32 bytes.
struct RecInfoRecord
{
    uint32_t StructSize;
    // Non-zero when the record describes a channel.
    int32_t present;
    uint8_t RecStatus;
    uint8_t RecType;
    uint8_t Fps;
    uint8_t reserved11;
    uint32_t Bitrate;
    uint16_t width;
    uint16_t height;
    uint8_t RecStreamMode;
    uint8_t RecordSwitch;
    uint8_t reserved22[10];
};
static_assert(sizeof(RecInfoRecord) == 32, "RecInfoRecord size");
static_assert(offsetof(RecInfoRecord, Bitrate) == 12, "RecInfoRecord layout");
static_assert(offsetof(RecInfoRecord, RecStreamMode) == 20, "RecInfoRecord layout");

// The recording state of every channel (message and parameter 702), read
// only and always live: a default read reads the current state too.
class RecInfo : public CParamBase
{
public:
    RecInfo();
    ~RecInfo() override;

    std::string getParam(bool useDefault) override;

    static Json::Value recordToJson(const RecInfoRecord &record, int ch);

private:
    static constexpr int32_t paramId = 702;
};

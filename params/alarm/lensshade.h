#pragma once

#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The video tampering alarm of a channel (parameter 592, 88 bytes): switch,
// sensitivity and the alarm linkage. "AlarmOutManager" holds one byte per
// alarm output of the device, room for 17.
struct LensShadeRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    uint8_t ODSwitch;
    uint8_t Sensitivity;
    uint8_t EmailLink;
    uint8_t FtpLink;
    uint8_t Alarmout;
    uint8_t LatchTime;
    uint8_t sendToFTP;
    uint8_t RecordDelayTime;
    uint8_t ShowMessage;
    uint8_t FullScreen;
    uint8_t RecordSwitch;
    uint8_t BuzzerMooTime;
    uint8_t reserved20[4];
    uint32_t RecordChannel[8];
    uint8_t AlarmOutManager[17];
    uint8_t FtpVideoLink;
    uint8_t CloudPicUpload;
    uint8_t CloudVideoUpload;
    uint8_t reserved76[12];
};
static_assert(sizeof(LensShadeRecord) == 88, "LensShadeRecord size");
static_assert(offsetof(LensShadeRecord, ODSwitch) == 8, "LensShadeRecord layout");
static_assert(offsetof(LensShadeRecord, BuzzerMooTime) == 19, "LensShadeRecord layout");
static_assert(offsetof(LensShadeRecord, RecordChannel) == 24, "LensShadeRecord layout");
static_assert(offsetof(LensShadeRecord, AlarmOutManager) == 56, "LensShadeRecord layout");
static_assert(offsetof(LensShadeRecord, FtpVideoLink) == 73, "LensShadeRecord layout");
static_assert(offsetof(LensShadeRecord, CloudVideoUpload) == 75, "LensShadeRecord layout");

// The video tampering page (message and parameter 592): every channel's
// record, read and written as a list. Current values only: a default get
// reads the current ones.
class LensShade : public AlarmRecordPage<LensShadeRecord, LensShade>
{
public:
    LensShade();
    ~LensShade() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    // No position key; "AlarmOutManager" has an entry per alarm output (at
    // most the record's 17) and is left out on a device without outputs.
    static Json::Value recordToJson(const LensShadeRecord &record, int ch, int alarmOutCount);
    // False when the element holds a member of the wrong kind.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, LensShadeRecord *record);

private:
    static constexpr int32_t paramId = 592;
};

#pragma once

#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

// One channel's sound alarm (parameter 861), 664 bytes.
struct SoundAlarmRecord
{
    uint32_t StructSize;
    uint8_t reserved4[4];
    uint8_t AudioAlarmSwitch;
    uint8_t RiseSwitch;
    uint8_t SoundIntensity;
    uint8_t RiseSensitivity;
    uint8_t DeclineSensitivity;
    uint8_t DeclineSwitch;
    uint8_t AlarmOut;
    uint8_t AlarmOutTime;
    uint8_t RecordSwitch;
    uint8_t RecordDelayTime;
    uint8_t EmailLink;
    uint8_t FtpUploadSwitch;
    uint8_t AudioInputEnable;
    uint8_t BuzzerMooTime;
    uint8_t sendToFTP;
    uint8_t Snapshot;
    // 8 rows of 48 half-hour slot bytes, bit 0 the sound schedule; row 7 the
    // device's.
    uint8_t slotBytes[8 * 48];
    uint32_t RecordChannel[8];
    uint8_t ShowMessage;
    uint8_t FullScreen;
    // One byte per alarm output of the device, room for 17.
    uint8_t AlarmOutManager[17];
    uint8_t FtpVideoLink;
    uint8_t CloudPicUpload;
    uint8_t CloudVideoUpload;
    uint8_t reserved462[202];
};
static_assert(sizeof(SoundAlarmRecord) == 664, "SoundAlarmRecord size");
static_assert(offsetof(SoundAlarmRecord, slotBytes) == 24, "SoundAlarmRecord layout");
static_assert(offsetof(SoundAlarmRecord, RecordChannel) == 408, "SoundAlarmRecord layout");
static_assert(offsetof(SoundAlarmRecord, AlarmOutManager) == 442, "SoundAlarmRecord layout");
static_assert(offsetof(SoundAlarmRecord, FtpVideoLink) == 459, "SoundAlarmRecord layout");

// The sound alarm of each channel (message and parameter 861): detection
// switches and sensitivities, the alarm linkage and the week "Sound". The
// alarm outputs shown and written are the device's count at the read on the
// same connection, at most the record's 17; a set rewrites days 0 to 6 of
// the schedule whole.
class SoundAlarm : public AlarmRecordPage<SoundAlarmRecord, SoundAlarm>
{
public:
    SoundAlarm();
    ~SoundAlarm() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const SoundAlarmRecord &record, int ch, int alarmOutCount);
    // False, with the record untouched, for a value of the wrong kind.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, SoundAlarmRecord *record);

private:
    static constexpr int32_t paramId = 861;
};

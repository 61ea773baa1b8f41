#pragma once

// Device records of the motion, PIR and alarm-input pages, exactly as KTNet64
// exchanges them: little-endian, natural alignment, each led by its own size.

#include <cstddef>
#include <cstdint>

// Bytes 0 to 279, shared by the motion and the PIR record: detection grid,
// regions and the alarm linkage.
struct AlarmDetectLinkage
{
    uint32_t StructSize;
    uint32_t channelWord;           // bit i: the record applies to channel i
    uint8_t Sensitivity;
    uint8_t ChnSwitch;
    uint8_t SendEmail;
    uint8_t BuzzerMooTime;
    uint32_t RecordChannel;
    uint8_t RecordDelayTime;
    uint8_t Record;
    uint8_t ShowMessage;
    uint8_t FullScreen;
    uint8_t RegionSetting[32];
    uint8_t MbRow;
    uint8_t MbCol;
    uint8_t AlarmOut;
    uint8_t AlarmOutTime;
    uint8_t AlarmOutManager[16];
    uint8_t regionArea[200];        // "BlockRegion", or "RectRegion" when MbRow is 200 to 202
    uint8_t FtpLink;
    uint8_t PushSwitch;
    uint8_t WirelessAlarmSensor;
    uint8_t LlluminationRing;
    uint8_t AudioAlert;
    uint8_t AudioSelect;
    uint8_t AlarmDurationTime;
    uint8_t CloudNotify;
};
static_assert(sizeof(AlarmDetectLinkage) == 280, "AlarmDetectLinkage size");
static_assert(offsetof(AlarmDetectLinkage, channelWord) == 4, "AlarmDetectLinkage layout");
static_assert(offsetof(AlarmDetectLinkage, Sensitivity) == 8, "AlarmDetectLinkage layout");
static_assert(offsetof(AlarmDetectLinkage, BuzzerMooTime) == 11, "AlarmDetectLinkage layout");
static_assert(offsetof(AlarmDetectLinkage, RecordChannel) == 12, "AlarmDetectLinkage layout");
static_assert(offsetof(AlarmDetectLinkage, RecordDelayTime) == 16, "AlarmDetectLinkage layout");
static_assert(offsetof(AlarmDetectLinkage, FullScreen) == 19, "AlarmDetectLinkage layout");
static_assert(offsetof(AlarmDetectLinkage, RegionSetting) == 20, "AlarmDetectLinkage layout");
static_assert(offsetof(AlarmDetectLinkage, MbRow) == 52, "AlarmDetectLinkage layout");
static_assert(offsetof(AlarmDetectLinkage, MbCol) == 53, "AlarmDetectLinkage layout");
static_assert(offsetof(AlarmDetectLinkage, AlarmOut) == 54, "AlarmDetectLinkage layout");
static_assert(offsetof(AlarmDetectLinkage, AlarmOutTime) == 55, "AlarmDetectLinkage layout");
static_assert(offsetof(AlarmDetectLinkage, AlarmOutManager) == 56, "AlarmDetectLinkage layout");
static_assert(offsetof(AlarmDetectLinkage, regionArea) == 72, "AlarmDetectLinkage layout");
static_assert(offsetof(AlarmDetectLinkage, FtpLink) == 272, "AlarmDetectLinkage layout");
static_assert(offsetof(AlarmDetectLinkage, CloudNotify) == 279, "AlarmDetectLinkage layout");

// Bytes 312 to 439 of both records: extra record channels and output groups.
struct AlarmDetectOutputs
{
    uint32_t RecordChannel_EX[8];
    uint8_t AlarmOutManagerEx[3][32];
};
static_assert(sizeof(AlarmDetectOutputs) == 128, "AlarmDetectOutputs size");
static_assert(offsetof(AlarmDetectOutputs, AlarmOutManagerEx) == 32, "AlarmDetectOutputs layout");

// Motion detection of one channel (parameter 516), 440 bytes.
struct MotionRecord
{
    AlarmDetectLinkage linkage;
    uint8_t Pirflag;
    uint8_t SensitivityExNight;
    uint8_t onlySDexit;
    uint8_t sendToFTP;
    uint8_t LightLinkage;
    uint8_t LoudSpeaker;
    uint8_t Distance;
    uint8_t PageBit;
    uint8_t FtpVideoLink;
    uint8_t CloudPicUpload;
    uint8_t CloudVideoUpload;
    uint8_t FTPUpload;
    uint8_t reserved292[2];
    uint8_t Snapshot;
    uint8_t HumanDetect;
    uint8_t reserved296[16];
    AlarmDetectOutputs outputs;
};
static_assert(sizeof(MotionRecord) == 440, "MotionRecord size");
static_assert(offsetof(MotionRecord, Pirflag) == 280, "MotionRecord layout");
static_assert(offsetof(MotionRecord, SensitivityExNight) == 281, "MotionRecord layout");
static_assert(offsetof(MotionRecord, sendToFTP) == 283, "MotionRecord layout");
static_assert(offsetof(MotionRecord, PageBit) == 287, "MotionRecord layout");
static_assert(offsetof(MotionRecord, FtpVideoLink) == 288, "MotionRecord layout");
static_assert(offsetof(MotionRecord, FTPUpload) == 291, "MotionRecord layout");
static_assert(offsetof(MotionRecord, Snapshot) == 294, "MotionRecord layout");
static_assert(offsetof(MotionRecord, HumanDetect) == 295, "MotionRecord layout");
static_assert(offsetof(MotionRecord, outputs) == 312, "MotionRecord layout");

// PIR sensor of one channel (parameter 723), 472 bytes.
struct PirRecord
{
    AlarmDetectLinkage linkage;
    uint8_t PIRFlag;
    uint8_t reserved281[2];
    uint8_t LightLinkage;
    uint8_t LoudSpeaker;
    uint8_t FtpVideoLink;
    uint8_t CloudPicUpload;
    uint8_t CloudVideoUpload;
    uint8_t sendToFTP;
    uint8_t Snapshot;
    uint8_t reserved290[22];
    AlarmDetectOutputs outputs;
    uint16_t DetectArea[8][2];      // x, y of each point
};
static_assert(sizeof(PirRecord) == 472, "PirRecord size");
static_assert(offsetof(PirRecord, PIRFlag) == 280, "PirRecord layout");
static_assert(offsetof(PirRecord, LightLinkage) == 283, "PirRecord layout");
static_assert(offsetof(PirRecord, CloudVideoUpload) == 287, "PirRecord layout");
static_assert(offsetof(PirRecord, sendToFTP) == 288, "PirRecord layout");
static_assert(offsetof(PirRecord, Snapshot) == 289, "PirRecord layout");
static_assert(offsetof(PirRecord, outputs) == 312, "PirRecord layout");
static_assert(offsetof(PirRecord, DetectArea) == 440, "PirRecord layout");

// One alarm input (parameter 518, or 531 on IP cameras), 136 bytes.
struct AlarmIoRecord
{
    uint32_t StructSize;
    uint32_t reserved4;
    uint8_t IoAlarmSet;
    uint8_t AlarmOut;
    uint8_t AlarmOutTime;
    uint8_t BuzzerMooTime;
    uint32_t RecordChannel;
    uint8_t RecordDelayTime;
    uint8_t ShowMessage;
    uint8_t SendEmail;
    uint8_t FullScreen;
    uint8_t AlarmOutManager[16];
    uint8_t Record;
    uint8_t AlarmIO;
    uint8_t FtpLink;
    uint8_t c2CloudNotify;
    uint32_t RecordChannel_EX[8];
    uint8_t PushSwitch;
    uint8_t sendToFTP;
    uint8_t FtpVideoLink;
    uint8_t CloudPicUpload;
    uint8_t CloudVideoUpload;
    uint8_t FTPUpload;
    uint8_t Snapshot;
    uint8_t reserved79[57];
};
static_assert(sizeof(AlarmIoRecord) == 136, "AlarmIoRecord size");
static_assert(offsetof(AlarmIoRecord, IoAlarmSet) == 8, "AlarmIoRecord layout");
static_assert(offsetof(AlarmIoRecord, BuzzerMooTime) == 11, "AlarmIoRecord layout");
static_assert(offsetof(AlarmIoRecord, RecordChannel) == 12, "AlarmIoRecord layout");
static_assert(offsetof(AlarmIoRecord, RecordDelayTime) == 16, "AlarmIoRecord layout");
static_assert(offsetof(AlarmIoRecord, FullScreen) == 19, "AlarmIoRecord layout");
static_assert(offsetof(AlarmIoRecord, AlarmOutManager) == 20, "AlarmIoRecord layout");
static_assert(offsetof(AlarmIoRecord, Record) == 36, "AlarmIoRecord layout");
static_assert(offsetof(AlarmIoRecord, c2CloudNotify) == 39, "AlarmIoRecord layout");
static_assert(offsetof(AlarmIoRecord, RecordChannel_EX) == 40, "AlarmIoRecord layout");
static_assert(offsetof(AlarmIoRecord, PushSwitch) == 72, "AlarmIoRecord layout");
static_assert(offsetof(AlarmIoRecord, FTPUpload) == 77, "AlarmIoRecord layout");
static_assert(offsetof(AlarmIoRecord, Snapshot) == 78, "AlarmIoRecord layout");
static_assert(offsetof(AlarmIoRecord, reserved79) == 79, "AlarmIoRecord layout");

// One alarm input inside a NewIoRecord, 152 bytes.
struct NewIoInput
{
    uint8_t IoAlarmSet;
    uint8_t AlarmOutTime;
    uint8_t BuzzerMooTime;
    uint8_t RecordDelayTime;
    uint8_t Record;
    uint8_t LinkFlag;
    uint8_t reserved6[2];
    uint8_t RecordChannel[32];
    uint8_t AlarmOutManager[3][32];
    uint8_t AlarmOut;
    uint8_t reserved137[15];
};
static_assert(sizeof(NewIoInput) == 152, "NewIoInput size");
static_assert(offsetof(NewIoInput, LinkFlag) == 5, "NewIoInput layout");
static_assert(offsetof(NewIoInput, RecordChannel) == 8, "NewIoInput layout");
static_assert(offsetof(NewIoInput, AlarmOutManager) == 40, "NewIoInput layout");
static_assert(offsetof(NewIoInput, AlarmOut) == 136, "NewIoInput layout");

// Three alarm inputs with their PTZ linkage (parameter 808), 3632 bytes.
struct NewIoRecord
{
    static constexpr int inputCount = 3;

    uint32_t StructSize;
    uint32_t reserved4;
    NewIoInput inputs[inputCount];
    uint8_t AlarmLinkPtzEnable[inputCount][32];
    uint8_t LinkagePtzPresetIndex[inputCount][256];
    uint8_t LinkagePtzPatrolIndex[inputCount][256];
    uint8_t LinkagePtzPatternIndex[inputCount][256];
    uint8_t LinkagePtzMode[inputCount][256];
};
static_assert(sizeof(NewIoRecord) == 3632, "NewIoRecord size");
static_assert(offsetof(NewIoRecord, inputs) == 8, "NewIoRecord layout");
static_assert(offsetof(NewIoRecord, AlarmLinkPtzEnable) == 464, "NewIoRecord layout");
static_assert(offsetof(NewIoRecord, LinkagePtzPresetIndex) == 560, "NewIoRecord layout");
static_assert(offsetof(NewIoRecord, LinkagePtzPatrolIndex) == 1328, "NewIoRecord layout");
static_assert(offsetof(NewIoRecord, LinkagePtzPatternIndex) == 2096, "NewIoRecord layout");
static_assert(offsetof(NewIoRecord, LinkagePtzMode) == 2864, "NewIoRecord layout");

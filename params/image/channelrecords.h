#pragma once

// Records of the channel pages (analogue channels 597, channel information
// 701, on-screen display 573, snapshot settings 598), as the network library
// exchanges them: little-endian, one record per channel, each led by its
// size and the channel word (a bit per channel the record applies to). Texts
// are NUL-padded fields that a text as wide as the field fills without a NUL.

#include <cstddef>
#include <cstdint>

// Analogue channel (597): its names and on/off state.
struct AnalogChRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    char ChnName[20];
    uint8_t Status;
    uint8_t reserved29[2];
    uint8_t NewNameFlag;
    char ExtendChnNameMask[64];
};
static_assert(sizeof(AnalogChRecord) == 96, "AnalogChRecord size");
static_assert(offsetof(AnalogChRecord, ChnName) == 8, "AnalogChRecord layout");
static_assert(offsetof(AnalogChRecord, Status) == 28, "AnalogChRecord layout");
static_assert(offsetof(AnalogChRecord, NewNameFlag) == 31, "AnalogChRecord layout");
static_assert(offsetof(AnalogChRecord, ExtendChnNameMask) == 32, "AnalogChRecord layout");

// Channel information (701), read only. Stream s (0 main, 1 sub, 2 mobile)
// is present when bit s of `streams` is set.
struct ChnInfoRecord
{
    uint32_t StructSize;
    uint32_t channelWord; // 0: the record describes no channel
    uint8_t ChnStatus;
    uint8_t detection;    // bit 0 motion detection, bit 1 privacy zone in use
    uint8_t streams;
    uint8_t reserved11;
    char ChnAlias[36];
    uint16_t width[3];
    uint8_t reserved54[2];
    uint16_t height[3];
    uint8_t reserved62[2];
    uint32_t bitRate[3];  // kbit/s
    uint8_t reserved76[4];
    uint8_t frameRate[3];
    uint8_t reserved83[12];
    uint8_t NewChnAliasFlag;
    char ExtendChnAliasMask[64];
};
static_assert(sizeof(ChnInfoRecord) == 160, "ChnInfoRecord size");
static_assert(offsetof(ChnInfoRecord, ChnStatus) == 8, "ChnInfoRecord layout");
static_assert(offsetof(ChnInfoRecord, streams) == 10, "ChnInfoRecord layout");
static_assert(offsetof(ChnInfoRecord, ChnAlias) == 12, "ChnInfoRecord layout");
static_assert(offsetof(ChnInfoRecord, width) == 48, "ChnInfoRecord layout");
static_assert(offsetof(ChnInfoRecord, height) == 56, "ChnInfoRecord layout");
static_assert(offsetof(ChnInfoRecord, bitRate) == 64, "ChnInfoRecord layout");
static_assert(offsetof(ChnInfoRecord, frameRate) == 80, "ChnInfoRecord layout");
static_assert(offsetof(ChnInfoRecord, NewChnAliasFlag) == 95, "ChnInfoRecord layout");
static_assert(offsetof(ChnInfoRecord, ExtendChnAliasMask) == 96, "ChnInfoRecord layout");

// On-screen display of a channel (573): names, date and time with their
// formats and places, free text lines, watermark, alarm mark and colours.
// Positions are in the device's 704 x 576 space.
struct ChLiveRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    uint16_t ChnNamePos_X;
    uint16_t ChnNamePos_Y;
    uint16_t DateTimePos_X;
    uint16_t DateTimePos_Y;
    char ChnName[40];
    uint8_t ChnNameFlag;
    uint8_t PreviewTimeFlag;
    // TimeMode in the low four bits, DateMode in the high four.
    uint8_t TimeDateMode;
    uint8_t FlickerCtrl;
    uint8_t DisplayRule;
    uint8_t Covert;
    uint8_t Transparent;
    uint8_t RecTimeFlag;
    uint8_t AHD_QESwitch;
    // 0xA5: the device draws NewChName instead of ChnName.
    uint8_t NewNameFlag;
    uint8_t ChnName2Enable;
    uint8_t NewOsdLenEnable;
    uint8_t NewChNameStrlen;
    uint8_t reserved69;
    uint8_t ShowLiveFpsFlag;
    uint8_t signalStrength;
    char NewChName[128];
    uint16_t ChnNamePosX2;
    uint16_t ChnNamePosY2;
    uint16_t WaterMaskPosX;
    uint16_t WaterMaskPosY;
    uint8_t ShowChnNameFlag2;
    uint8_t reserved209[3];
    uint16_t ChnAlarmPosX;
    uint16_t ChnAlarmPosY;
    char ChnName2[40];
    uint32_t MulitRowOsdPosX;
    uint32_t MulitRowOsdPosY;
    char MulitRowOsdContent[11][64];
    uint8_t ShowMulitRowOsdEnable;
    uint8_t ShowMulitRowOsdFlag;
    uint8_t TypeAlignment;
    uint8_t WaterMark;
    uint8_t FontSize;
    uint8_t ShowChnAlarmFlag;
    uint8_t SupportChnAlarmFlag;
    uint8_t reserved975;
    char MulitRowOsdContent2[9][64];
    uint8_t ColorArr[4][4];
    uint8_t reserved1568[128];
};
static_assert(sizeof(ChLiveRecord) == 1696, "ChLiveRecord size");
static_assert(offsetof(ChLiveRecord, ChnNamePos_X) == 8, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, DateTimePos_Y) == 14, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, ChnName) == 16, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, ChnNameFlag) == 56, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, TimeDateMode) == 58, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, RecTimeFlag) == 63, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, NewNameFlag) == 65, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, ShowLiveFpsFlag) == 70, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, NewChName) == 72, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, ChnNamePosX2) == 200, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, ShowChnNameFlag2) == 208, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, ChnAlarmPosX) == 212, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, ChnName2) == 216, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, MulitRowOsdPosX) == 256, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, MulitRowOsdContent) == 264, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, ShowMulitRowOsdEnable) == 968, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, ShowChnAlarmFlag) == 973, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, MulitRowOsdContent2) == 976, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, ColorArr) == 1552, "ChLiveRecord layout");
static_assert(offsetof(ChLiveRecord, reserved1568) == 1568, "ChLiveRecord layout");

// Snapshot settings of a channel (598). Resolution entry e (0..2 main stream,
// 3..5 sub stream) holds the width at entry offset 4 and the height at 6.
struct CaptureSetResolution
{
    uint8_t reserved0[4];
    uint16_t width;
    uint16_t height;
    uint8_t reserved8[4];
};
static_assert(sizeof(CaptureSetResolution) == 12, "CaptureSetResolution size");

struct CaptureSetRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    uint8_t ChnEnable;
    uint8_t ManualEnable;
    uint8_t StreamType;
    uint8_t NormalCapInterv;
    uint8_t AlarmCapInterv;
    uint8_t HideStreamType;
    uint8_t AlarmCapEncIndex;
    uint8_t AlarmCapQuality;
    CaptureSetResolution resolutions[6];
    char FileName[64];
    uint8_t FileMode;
    uint8_t PhotoSize;
    uint8_t EmailCapEnable;
    uint8_t FTPCapEnable;
    uint8_t reserved156[4];
    uint32_t EmailCapInterv;
    uint32_t FTPCapInterv;
    uint8_t reserved168[176];
};
static_assert(sizeof(CaptureSetRecord) == 344, "CaptureSetRecord size");
static_assert(offsetof(CaptureSetRecord, AlarmCapQuality) == 15, "CaptureSetRecord layout");
static_assert(offsetof(CaptureSetRecord, resolutions) == 16, "CaptureSetRecord layout");
static_assert(offsetof(CaptureSetRecord, FileName) == 88, "CaptureSetRecord layout");
static_assert(offsetof(CaptureSetRecord, FileMode) == 152, "CaptureSetRecord layout");
static_assert(offsetof(CaptureSetRecord, FTPCapEnable) == 155, "CaptureSetRecord layout");
static_assert(offsetof(CaptureSetRecord, EmailCapInterv) == 160, "CaptureSetRecord layout");
static_assert(offsetof(CaptureSetRecord, FTPCapInterv) == 164, "CaptureSetRecord layout");
static_assert(offsetof(CaptureSetRecord, reserved168) == 168, "CaptureSetRecord layout");

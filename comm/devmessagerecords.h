#pragma once

#include "storage/devtime.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The binary records that the maker's devices push as alarm-data messages, as
// the capability wrapper reads them: little-endian, natural alignment, text
// fields NUL-terminated within their width (but not trusted to be). Only the
// fields the wrapper reads are named; the rest is reserved space. Each record
// is read from a copy of the pushed block made by fromBlock, so a short block
// reads as zeros at its end and a long one is cut.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the records are read in the host's byte order");

namespace DevMessageRecords {

// Copies at most sizeof(Record) bytes of the block into a zero-filled record.
template <typename Record>
Record fromBlock(const char *data, int size)
{
    static_assert(std::is_trivially_copyable<Record>::value, "records are plain bytes");
    Record record;
    std::memset(static_cast<void *>(&record), 0, sizeof(Record));
    if (data != nullptr && size > 0)
        std::memcpy(static_cast<void *>(&record), data,
                    static_cast<std::size_t>(size) < sizeof(Record) ? static_cast<std::size_t>(size)
                                                                    : sizeof(Record));
    return record;
}

// Message 113: logins from a client address are locked.
struct LoginLock
{
    uint32_t reserved0;
    int32_t times;              // remaining lock-out, seconds
    DevTime lockTime;           // 8
    char mac[32];               // 16
    char serialNumber[32];      // 48
    int32_t loginLimitCount;    // 80
    int32_t lockDuration;       // 84
    uint8_t reserved88[440];
};
static_assert(sizeof(LoginLock) == 528, "LoginLock size");
static_assert(offsetof(LoginLock, times) == 4, "LoginLock layout");
static_assert(offsetof(LoginLock, lockTime) == 8, "LoginLock layout");
static_assert(offsetof(LoginLock, mac) == 16, "LoginLock layout");
static_assert(offsetof(LoginLock, serialNumber) == 48, "LoginLock layout");
static_assert(offsetof(LoginLock, loginLimitCount) == 80, "LoginLock layout");
static_assert(offsetof(LoginLock, lockDuration) == 84, "LoginLock layout");

// A channel alarm of a device without "GetAlarmChns".
struct SingleChannelAlarm
{
    uint32_t channel;
    int32_t status;             // 4: 1 active, 0 ended
    DevTime alarmTime;          // 8
    uint8_t reserved16[8];
    uint32_t flags;             // 24: refines alarm code 251
    uint8_t reserved28[8];
};
static_assert(sizeof(SingleChannelAlarm) == 36, "SingleChannelAlarm size");
static_assert(offsetof(SingleChannelAlarm, status) == 4, "SingleChannelAlarm layout");
static_assert(offsetof(SingleChannelAlarm, alarmTime) == 8, "SingleChannelAlarm layout");
static_assert(offsetof(SingleChannelAlarm, flags) == 24, "SingleChannelAlarm layout");

// A channel alarm of a device with "GetAlarmChns": one mask and state bit per
// channel. Channels 0..31 use the first words; channel n from 32 on uses bit
// (n - 32) mod 32 of word (n - 32) div 32 of the extended arrays.
struct MultiChannelAlarm
{
    uint32_t channelMask;       // 0
    uint32_t stateBits;         // 4
    DevTime alarmTime;          // 8
    uint8_t reserved16[12];
    uint32_t channelMaskExt[8]; // 28
    uint32_t stateBitsExt[8];   // 60
    uint8_t reserved92[8];
    uint32_t flags;             // 100: refines alarm code 251
    uint8_t reserved104[512];
};
static_assert(sizeof(MultiChannelAlarm) == 616, "MultiChannelAlarm size");
static_assert(offsetof(MultiChannelAlarm, stateBits) == 4, "MultiChannelAlarm layout");
static_assert(offsetof(MultiChannelAlarm, alarmTime) == 8, "MultiChannelAlarm layout");
static_assert(offsetof(MultiChannelAlarm, channelMaskExt) == 28, "MultiChannelAlarm layout");
static_assert(offsetof(MultiChannelAlarm, stateBitsExt) == 60, "MultiChannelAlarm layout");
static_assert(offsetof(MultiChannelAlarm, flags) == 100, "MultiChannelAlarm layout");

// Message 190 of a device with "GetAlarmChns": one channel's information.
struct ChannelInfoLong
{
    int32_t channel;            // 0
    uint8_t connectStatus;      // 4
    uint8_t reserved5[11];
    uint8_t recordState;        // 16
    uint8_t reserved17[2];
    uint8_t recordEnable;       // 19: 0 while recording is switched off
    uint8_t reserved20[4];
    uint32_t abilityFlags;      // 24
    uint8_t reserved28[536];
    uint8_t mainStreamOnly;     // 564
    uint8_t reserved565[3];
    uint32_t abilityFlagsEx[4]; // 568
    uint8_t reserved584[16];
};
static_assert(sizeof(ChannelInfoLong) == 600, "ChannelInfoLong size");
static_assert(offsetof(ChannelInfoLong, connectStatus) == 4, "ChannelInfoLong layout");
static_assert(offsetof(ChannelInfoLong, recordState) == 16, "ChannelInfoLong layout");
static_assert(offsetof(ChannelInfoLong, recordEnable) == 19, "ChannelInfoLong layout");
static_assert(offsetof(ChannelInfoLong, abilityFlags) == 24, "ChannelInfoLong layout");
static_assert(offsetof(ChannelInfoLong, mainStreamOnly) == 564, "ChannelInfoLong layout");
static_assert(offsetof(ChannelInfoLong, abilityFlagsEx) == 568, "ChannelInfoLong layout");

// Message 190 of a device without "GetAlarmChns".
struct ChannelInfoShort
{
    int32_t channel;            // 0
    uint8_t connectStatus;      // 4
    uint8_t reserved5[15];
    uint32_t abilityFlags;      // 20
    uint8_t reserved24[8];
};
static_assert(sizeof(ChannelInfoShort) == 32, "ChannelInfoShort size");
static_assert(offsetof(ChannelInfoShort, connectStatus) == 4, "ChannelInfoShort layout");
static_assert(offsetof(ChannelInfoShort, abilityFlags) == 20, "ChannelInfoShort layout");

// Message 203: progress of an FTP upgrade.
struct UpgradeProgress
{
    uint8_t progress;
    uint8_t status;
    uint8_t reserved2[2];
};
static_assert(sizeof(UpgradeProgress) == 4, "UpgradeProgress size");
static_assert(offsetof(UpgradeProgress, status) == 1, "UpgradeProgress layout");

// Message 213: a disk's state.
struct HddStatus
{
    uint8_t status;
    uint8_t reserved1[3];
    char serialNumber[32];      // 4
    DevTime alarmTime;          // 36
};
static_assert(sizeof(HddStatus) == 44, "HddStatus size");
static_assert(offsetof(HddStatus, serialNumber) == 4, "HddStatus layout");
static_assert(offsetof(HddStatus, alarmTime) == 36, "HddStatus layout");

// Message 252: a fisheye camera's display state.
struct FishEyeState
{
    uint8_t codeMode;
    uint8_t showMode;           // 1
    uint8_t streamNum;          // 2
    uint8_t reserved3[13];
};
static_assert(sizeof(FishEyeState) == 16, "FishEyeState size");
static_assert(offsetof(FishEyeState, showMode) == 1, "FishEyeState layout");
static_assert(offsetof(FishEyeState, streamNum) == 2, "FishEyeState layout");

// Message 253: zoom and focus of a PTZ camera.
struct PtzState
{
    uint32_t reserved0;
    uint32_t channelMask;       // 4
    uint32_t zoomValue;         // 8
    uint32_t zoomStep;          // 12
    uint32_t focusValue;        // 16
    uint32_t focusStep;         // 20
    uint8_t autoFocusState;     // 24
    uint8_t reserved25[31];
};
static_assert(sizeof(PtzState) == 56, "PtzState size");
static_assert(offsetof(PtzState, channelMask) == 4, "PtzState layout");
static_assert(offsetof(PtzState, zoomValue) == 8, "PtzState layout");
static_assert(offsetof(PtzState, zoomStep) == 12, "PtzState layout");
static_assert(offsetof(PtzState, focusValue) == 16, "PtzState layout");
static_assert(offsetof(PtzState, focusStep) == 20, "PtzState layout");
static_assert(offsetof(PtzState, autoFocusState) == 24, "PtzState layout");

// Message 257: a group of parameters changed on the device.
struct GroupParam
{
    uint32_t reserved0;
    uint32_t channel;           // 4
    uint32_t pageType;          // 8
    uint8_t reserved12[128];
};
static_assert(sizeof(GroupParam) == 140, "GroupParam size");
static_assert(offsetof(GroupParam, channel) == 4, "GroupParam layout");
static_assert(offsetof(GroupParam, pageType) == 8, "GroupParam layout");

// Message 258: floodlight, audio alarm and talk state of a channel.
struct FloodLight
{
    uint32_t reserved0;
    uint32_t channel;           // 4
    uint8_t mode;               // 8
    uint8_t value;              // 9
    uint8_t audioAlarmSwitch;   // 10
    uint8_t flashLight;         // 11
    uint8_t lineOutVolume;      // 12
    uint8_t flashFrequency;     // 13
    uint8_t dualtalkWorking;    // 14
    uint8_t reserved15[57];
};
static_assert(sizeof(FloodLight) == 72, "FloodLight size");
static_assert(offsetof(FloodLight, channel) == 4, "FloodLight layout");
static_assert(offsetof(FloodLight, mode) == 8, "FloodLight layout");
static_assert(offsetof(FloodLight, dualtalkWorking) == 14, "FloodLight layout");

// Message 275: after how long the device logs an idle client out.
struct ClientAutoLogout
{
    uint8_t reserved0[556];
    uint32_t logoutTime;        // 556
    uint8_t reserved560[56];
};
static_assert(sizeof(ClientAutoLogout) == 616, "ClientAutoLogout size");
static_assert(offsetof(ClientAutoLogout, logoutTime) == 556, "ClientAutoLogout layout");

// Message 610: the alarm states of every channel and disk. Bit words of
// channels 32w..32w+31 for w = 1..7 sit in the Ext arrays at index w - 1.
// Cameras report their one channel in the state words, each valid only while
// its enable word is not 0.
struct AlarmSummary
{
    DevTime alarmTime;              // 0
    uint32_t recordEnable;          // 8
    uint32_t recordStatus;          // 12
    uint32_t motionEnable;          // 16
    uint32_t motionBits;            // 20
    uint32_t ioEnable;              // 24
    uint32_t ioBits;                // 28
    uint32_t videoLossBits;         // 32
    uint8_t hddStates[8];           // 36
    uint8_t reserved44[256];
    uint8_t recordStates[32];       // 300: channels 0..31
    uint8_t reserved332[12];
    uint32_t smartBits[8];          // 344
    uint8_t reserved376[8];
    uint32_t motionBitsExt[7];      // 384
    uint8_t reserved412[4];
    uint32_t ioBitsExt[7];          // 416
    uint8_t reserved444[4];
    uint8_t recordStatesExt[256];   // 448: channels 32..287
    uint32_t pirBitsExt[7];         // 704
    uint8_t reserved732[676];
    uint32_t pirEnable;             // 1408
    uint32_t pirBits;               // 1412
    uint8_t reserved1416[804];
};
static_assert(sizeof(AlarmSummary) == 2220, "AlarmSummary size");
static_assert(offsetof(AlarmSummary, recordEnable) == 8, "AlarmSummary layout");
static_assert(offsetof(AlarmSummary, recordStatus) == 12, "AlarmSummary layout");
static_assert(offsetof(AlarmSummary, motionEnable) == 16, "AlarmSummary layout");
static_assert(offsetof(AlarmSummary, motionBits) == 20, "AlarmSummary layout");
static_assert(offsetof(AlarmSummary, ioEnable) == 24, "AlarmSummary layout");
static_assert(offsetof(AlarmSummary, ioBits) == 28, "AlarmSummary layout");
static_assert(offsetof(AlarmSummary, videoLossBits) == 32, "AlarmSummary layout");
static_assert(offsetof(AlarmSummary, hddStates) == 36, "AlarmSummary layout");
static_assert(offsetof(AlarmSummary, recordStates) == 300, "AlarmSummary layout");
static_assert(offsetof(AlarmSummary, smartBits) == 344, "AlarmSummary layout");
static_assert(offsetof(AlarmSummary, motionBitsExt) == 384, "AlarmSummary layout");
static_assert(offsetof(AlarmSummary, ioBitsExt) == 416, "AlarmSummary layout");
static_assert(offsetof(AlarmSummary, recordStatesExt) == 448, "AlarmSummary layout");
static_assert(offsetof(AlarmSummary, pirBitsExt) == 704, "AlarmSummary layout");
static_assert(offsetof(AlarmSummary, pirEnable) == 1408, "AlarmSummary layout");
static_assert(offsetof(AlarmSummary, pirBits) == 1412, "AlarmSummary layout");

// Message 611: one entry per channel, each beginning with its own length;
// the wrapper reads the first 228 bytes of each.
struct ChannelListEntry
{
    int32_t length;             // 0
    uint8_t reserved4[32];
    uint8_t connectStatus;      // 36
    uint8_t reserved37[15];
    uint32_t abilityFlags;      // 52
    char name[128];             // 56
    uint8_t extStatus;          // 184
    uint8_t mainStreamOnly;     // 185
    uint8_t reserved186[10];
    uint32_t abilityFlagsEx[4]; // 196
    uint8_t reserved212[16];
};
static_assert(sizeof(ChannelListEntry) == 228, "ChannelListEntry size");
static_assert(offsetof(ChannelListEntry, connectStatus) == 36, "ChannelListEntry layout");
static_assert(offsetof(ChannelListEntry, abilityFlags) == 52, "ChannelListEntry layout");
static_assert(offsetof(ChannelListEntry, name) == 56, "ChannelListEntry layout");
static_assert(offsetof(ChannelListEntry, extStatus) == 184, "ChannelListEntry layout");
static_assert(offsetof(ChannelListEntry, mainStreamOnly) == 185, "ChannelListEntry layout");
static_assert(offsetof(ChannelListEntry, abilityFlagsEx) == 196, "ChannelListEntry layout");

// Message 615: firmware that the device offers for an HTTP upgrade.
struct HttpUpgradeInfo
{
    char oldVersion[8];         // 0
    char newVersion[8];         // 8
    char model[16];             // 16
    char message[512];          // 32
    uint8_t reserved544[512];
};
static_assert(sizeof(HttpUpgradeInfo) == 1056, "HttpUpgradeInfo size");
static_assert(offsetof(HttpUpgradeInfo, newVersion) == 8, "HttpUpgradeInfo layout");
static_assert(offsetof(HttpUpgradeInfo, model) == 16, "HttpUpgradeInfo layout");
static_assert(offsetof(HttpUpgradeInfo, message) == 32, "HttpUpgradeInfo layout");

// Message 616: the last recording of a channel.
struct LastRecord
{
    DevTime lastTime;           // 0
    uint8_t channel;            // 8
    uint8_t recordType;         // 9
    uint8_t reserved10[22];
};
static_assert(sizeof(LastRecord) == 32, "LastRecord size");
static_assert(offsetof(LastRecord, channel) == 8, "LastRecord layout");
static_assert(offsetof(LastRecord, recordType) == 9, "LastRecord layout");

} // namespace DevMessageRecords

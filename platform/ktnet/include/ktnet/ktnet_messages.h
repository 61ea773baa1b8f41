#pragma once

// Device messages that a login hands to its AlarmCallback: a 16-bit code and
// a record of fixed layout (little-endian, natural alignment). Text fields are
// NUL-terminated within their field. A device may send a record shorter than
// its full size (a reader takes the missing tail as zeros) or longer (the rest
// is not read); the records below are the full forms.

#include <ktnet/ktnet_records.h>

extern "C" {

// Codes of the device messages declared here, and of the alarms that share
// the code space (an alarm's code is its alarm type).
enum KTNetMessageCode : uint16_t
{
    KTNET_MSG_LOGIN_FORBID_IP = 113,          // LoginForbidIpRecord
    KTNET_MSG_PIR_ALARM = 187,
    KTNET_MSG_VIDEO_LOSS_ALARM = 189,
    KTNET_MSG_CHANNEL_STATE = 190,            // ChannelStateRecord or ChannelStateShortRecord
    KTNET_MSG_MOTION_ALARM = 191,
    KTNET_MSG_IO_ALARM = 192,
    KTNET_MSG_FTP_UPGRADE_PROGRESS = 203,     // UpgradeProgressRecord
    KTNET_MSG_HDD_STATUS = 213,               // HddStatusRecord
    KTNET_MSG_ALL_STATUS = 610,               // AllStatusRecord
    KTNET_MSG_CHANNEL_STATUS_LIST = 611,      // ChannelStatusEntry, one per channel
    KTNET_MSG_UPGRADE_INFO = 615,             // UpgradeInfoRecord
    KTNET_MSG_JSON_REPLY = 65502              // JSON text
};

// First words of SimpleCommandRecord that devices answer with messages.
enum KTNetSimpleCommandWord : uint32_t
{
    KTNET_SIMPLE_FTP_UPGRADE = 320,           // start the upgrade of an FTP offer; progress as message 203
    KTNET_SIMPLE_HTTP_UPGRADE = 361,          // start the upgrade of an HTTP offer; progress as message 203
    KTNET_SIMPLE_MESSAGE_QUERY = 890          // Command = the code of the message to send (610, 611, 615)
};

// Connect states of a channel (ChannelStateRecord::Status, ChannelInfoRecord::CurChnState).
enum KTNetChannelConnectState : uint8_t
{
    KTNET_CHANNEL_ONLINE = 2,
    KTNET_CHANNEL_CONNECTING = 3,
    KTNET_CHANNEL_ASLEEP = 6,
    KTNET_CHANNEL_OFFLINE = 255
};

// ---------------------------------------------------------------------------
// Message 113: logins from a client address are locked, 528 bytes.
struct LoginForbidIpRecord
{
    uint32_t Reserved0;
    int32_t Times;              // remaining lock-out, seconds
    TimeRecord LockStart;       // 8
    char Mac[32];               // 16
    char SerialNumber[32];      // 48
    uint32_t LoginLimitCount;   // 80: attempts allowed
    uint32_t LockTime;          // 84
    uint8_t Reserved88[440];
};
static_assert(sizeof(LoginForbidIpRecord) == 528, "LoginForbidIpRecord size");
static_assert(offsetof(LoginForbidIpRecord, Times) == 4, "LoginForbidIpRecord layout");
static_assert(offsetof(LoginForbidIpRecord, LockStart) == 8, "LoginForbidIpRecord layout");
static_assert(offsetof(LoginForbidIpRecord, Mac) == 16, "LoginForbidIpRecord layout");
static_assert(offsetof(LoginForbidIpRecord, SerialNumber) == 48, "LoginForbidIpRecord layout");
static_assert(offsetof(LoginForbidIpRecord, LoginLimitCount) == 80, "LoginForbidIpRecord layout");
static_assert(offsetof(LoginForbidIpRecord, LockTime) == 84, "LoginForbidIpRecord layout");

// ---------------------------------------------------------------------------
// Message 190, one channel's state, long form (616 bytes): sent by devices
// whose device information sets GetAlarmChns.
struct ChannelStateRecord
{
    int32_t Channel;            // 0: channel number from 0
    int32_t Status;             // 4: connect state in the low byte (KTNetChannelConnectState)
    TimeRecord AlarmTime;       // 8
    int8_t RecState;            // 16: recording state
    int8_t CurRecType;          // 17
    int8_t Schedule;            // 18
    int8_t RecEnable;           // 19: 0 while recording is switched off
    uint32_t ProtocolType;      // 20
    uint32_t Abilities;         // 24: channel ability bits (bit 0 main stream, 1 sub stream, 2 mobile stream)
    uint8_t Reserved28[64];
    uint32_t IPCDevTypeFlag;    // 92
    uint8_t Reserved96;
    uint8_t InputNum;           // 97
    uint8_t OutputNum;          // 98
    uint8_t Reserved99[453];
    uint8_t chnMode;            // 552
    uint8_t Reserved553[7];
    uint32_t AbilitiesEx;       // 560
    uint8_t u8WirelessIpcType;  // 564: the client also reads it as "main stream only"
    uint8_t Reserved565[3];
    uint32_t AbilitiesArr[4];   // 568
    uint8_t Reserved584[32];
};
static_assert(sizeof(ChannelStateRecord) == 616, "ChannelStateRecord size");
static_assert(offsetof(ChannelStateRecord, Status) == 4, "ChannelStateRecord layout");
static_assert(offsetof(ChannelStateRecord, AlarmTime) == 8, "ChannelStateRecord layout");
static_assert(offsetof(ChannelStateRecord, RecState) == 16, "ChannelStateRecord layout");
static_assert(offsetof(ChannelStateRecord, RecEnable) == 19, "ChannelStateRecord layout");
static_assert(offsetof(ChannelStateRecord, ProtocolType) == 20, "ChannelStateRecord layout");
static_assert(offsetof(ChannelStateRecord, Abilities) == 24, "ChannelStateRecord layout");
static_assert(offsetof(ChannelStateRecord, IPCDevTypeFlag) == 92, "ChannelStateRecord layout");
static_assert(offsetof(ChannelStateRecord, InputNum) == 97, "ChannelStateRecord layout");
static_assert(offsetof(ChannelStateRecord, OutputNum) == 98, "ChannelStateRecord layout");
static_assert(offsetof(ChannelStateRecord, chnMode) == 552, "ChannelStateRecord layout");
static_assert(offsetof(ChannelStateRecord, AbilitiesEx) == 560, "ChannelStateRecord layout");
static_assert(offsetof(ChannelStateRecord, u8WirelessIpcType) == 564, "ChannelStateRecord layout");
static_assert(offsetof(ChannelStateRecord, AbilitiesArr) == 568, "ChannelStateRecord layout");

// Message 190, short form (36 bytes): devices without GetAlarmChns.
struct ChannelStateShortRecord
{
    int32_t Channel;            // 0
    int32_t Status;             // 4: connect state in the low byte
    TimeRecord AlarmTime;       // 8
    uint32_t ProtocolType;      // 16
    uint32_t Abilities;         // 20
    uint32_t Reserved24;
    uint8_t IPCDevTypeFlag;     // 28
    uint8_t Reserved29[3];
    uint32_t AbilitiesEx;       // 32
};
static_assert(sizeof(ChannelStateShortRecord) == 36, "ChannelStateShortRecord size");
static_assert(offsetof(ChannelStateShortRecord, AlarmTime) == 8, "ChannelStateShortRecord layout");
static_assert(offsetof(ChannelStateShortRecord, ProtocolType) == 16, "ChannelStateShortRecord layout");
static_assert(offsetof(ChannelStateShortRecord, Abilities) == 20, "ChannelStateShortRecord layout");
static_assert(offsetof(ChannelStateShortRecord, IPCDevTypeFlag) == 28, "ChannelStateShortRecord layout");
static_assert(offsetof(ChannelStateShortRecord, AbilitiesEx) == 32, "ChannelStateShortRecord layout");

// ---------------------------------------------------------------------------
// Message 203, progress of a firmware upgrade, 4 bytes.
struct UpgradeProgressRecord
{
    uint8_t Progress;           // percent
    uint8_t Status;
    uint8_t Reserved2[2];
};
static_assert(sizeof(UpgradeProgressRecord) == 4, "UpgradeProgressRecord size");

// ---------------------------------------------------------------------------
// Message 213, disk state, 44 bytes.
struct HddStatusRecord
{
    uint8_t HddStatus;
    uint8_t Reserved1[3];
    char HddSN[32];             // 4
    TimeRecord AlarmTime;       // 36
};
static_assert(sizeof(HddStatusRecord) == 44, "HddStatusRecord size");
static_assert(offsetof(HddStatusRecord, HddSN) == 4, "HddStatusRecord layout");
static_assert(offsetof(HddStatusRecord, AlarmTime) == 36, "HddStatusRecord layout");

// ---------------------------------------------------------------------------
// Message 610, the state of every channel and disk, 2220 bytes. Channel bits:
// channel n of 0..31 is bit n of the first word; channel n from 32 on is bit
// (n - 32) mod 32 of word (n - 32) div 32 of the matching Ext array. IP cameras
// report their one channel's states in the Status words, each valid only while
// its Enable word is not 0.
struct AllStatusRecord
{
    TimeRecord AlarmTime;               // 0
    uint32_t RecordEnable;              // 8
    uint32_t RecordStatus;              // 12: IP camera: recording state
    uint32_t MotionEnable;              // 16
    uint32_t MotionStatus;              // 20: motion bits of channels 0..31
    uint32_t IOEnable;                  // 24
    uint32_t IOStatus;                  // 28: alarm-input bits of channels 0..31
    uint32_t VLossStatus;               // 32: video-loss bits of channels 0..31
    uint8_t HddStatus[8];               // 36: one byte per disk
    char OldVer[32];                    // 44: firmware versions and model of the FTP upgrade
    char NewVer[32];                    // 76
    char DevType[32];                   // 108
    uint8_t Reserved140[160];
    uint8_t RecordAllStatus[32];        // 300: recording state of channels 0..31
    uint8_t FtpNewVersFlag;             // 332
    uint8_t Reserved333[2];
    uint8_t zeroChSwitch;               // 335
    uint32_t AudioStatus;               // 336
    uint32_t AiAlarmFlags;              // 340: IP cameras: bits 7 and 8 announce face alarms
    uint32_t IntelligentChnStatus;      // 344: intelligent-alarm bits of channels 0..31
    uint32_t IntelligentChnStatusExt[6];// 348: of channels 32..223
    uint32_t IntelligentStatus;         // 372
    uint32_t CameraCoverSwitch;         // 376
    uint32_t CameraCoverState;          // 380
    uint32_t MotionStatusExt[8];        // 384
    uint32_t IOStatusExt[8];            // 416
    uint8_t RecordAllStatusExt[8][32];  // 448: recording state of channels 32..287
    uint32_t PIRStatusExt[8];           // 704
    uint32_t SmokeStatusExt[8];         // 736
    uint8_t PageIntelligentChn[128];    // 768
    uint8_t InputNum[256];              // 896
    uint8_t OutputNum[256];             // 1152
    uint32_t PirEnable;                 // 1408
    uint32_t PirStatus;                 // 1412: PIR bits of channels 0..31
    uint8_t PowerStateChange[256];      // 1416
    uint8_t PowerChargeState[256];      // 1672
    uint32_t AudioStatusExt[8];         // 1928
    uint8_t PlaybackState;              // 1960
    uint8_t Reserved1961[32];
    uint8_t PageIntelligentChnExt[128]; // 1993
    uint8_t Reserved2121[3];
    uint32_t AlarmSwitch;               // 2124
    uint8_t Reserved2128[92];
};
static_assert(sizeof(AllStatusRecord) == 2220, "AllStatusRecord size");
static_assert(offsetof(AllStatusRecord, RecordEnable) == 8, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, MotionStatus) == 20, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, VLossStatus) == 32, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, HddStatus) == 36, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, OldVer) == 44, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, NewVer) == 76, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, DevType) == 108, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, RecordAllStatus) == 300, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, FtpNewVersFlag) == 332, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, zeroChSwitch) == 335, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, AudioStatus) == 336, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, AiAlarmFlags) == 340, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, IntelligentChnStatus) == 344, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, IntelligentChnStatusExt) == 348, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, IntelligentStatus) == 372, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, CameraCoverState) == 380, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, MotionStatusExt) == 384, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, IOStatusExt) == 416, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, RecordAllStatusExt) == 448, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, PIRStatusExt) == 704, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, SmokeStatusExt) == 736, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, PageIntelligentChn) == 768, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, InputNum) == 896, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, OutputNum) == 1152, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, PirEnable) == 1408, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, PirStatus) == 1412, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, PowerStateChange) == 1416, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, PowerChargeState) == 1672, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, AudioStatusExt) == 1928, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, PlaybackState) == 1960, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, PageIntelligentChnExt) == 1993, "AllStatusRecord layout");
static_assert(offsetof(AllStatusRecord, AlarmSwitch) == 2124, "AllStatusRecord layout");

// ---------------------------------------------------------------------------
// Message 611: one entry per channel, in channel order, each beginning with
// its own size (312 in this form).
struct ChannelStatusEntry
{
    int32_t EntrySize;
    uint32_t Reserved4;
    ChannelInfoRecord Info;     // 8: CurChnState at entry byte 36, Abilities at 52, chnName_EX at 56
};
static_assert(sizeof(ChannelStatusEntry) == 312, "ChannelStatusEntry size");
static_assert(offsetof(ChannelStatusEntry, Info) == 8, "ChannelStatusEntry layout");

// ---------------------------------------------------------------------------
// Message 615: firmware offered for an HTTP upgrade, 1056 bytes. The short
// version fields hold the first characters of the versions; the EX fields
// hold them whole.
struct UpgradeInfoRecord
{
    char OldVersion[8];         // 0
    char NewVersion[8];         // 8
    char model[16];             // 16
    char message[512];          // 32
    char OldVersionEX[32];      // 544
    char NewVersionEX[32];      // 576
    uint8_t Reserved608[448];
};
static_assert(sizeof(UpgradeInfoRecord) == 1056, "UpgradeInfoRecord size");
static_assert(offsetof(UpgradeInfoRecord, NewVersion) == 8, "UpgradeInfoRecord layout");
static_assert(offsetof(UpgradeInfoRecord, model) == 16, "UpgradeInfoRecord layout");
static_assert(offsetof(UpgradeInfoRecord, message) == 32, "UpgradeInfoRecord layout");
static_assert(offsetof(UpgradeInfoRecord, OldVersionEX) == 544, "UpgradeInfoRecord layout");
static_assert(offsetof(UpgradeInfoRecord, NewVersionEX) == 576, "UpgradeInfoRecord layout");

} // extern "C"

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
    KTNET_MSG_JSON_REPLY = 65502,             // JSON text
    // Alarm and state messages that carry an AlarmRecord (616 bytes) or, from
    // cameras without GetAlarmChns, an AlarmShortRecord (36 bytes).
    KTNET_MSG_CHARGE_POWER = 184,             // AlarmRecord
    KTNET_MSG_POWER_CHANGE = 185,             // AlarmRecord
    KTNET_MSG_INTEL_IPC_PEA_ALARM = 215,
    KTNET_MSG_IPC_OSC_ALARM = 216,
    KTNET_MSG_INTEL_IPC_PEA_AREA_ALARM = 218,
    KTNET_MSG_ALARM_INT_MANAGE = 251,
    KTNET_MSG_CHANNEL_MODE = 259,             // AlarmRecord
    KTNET_MSG_SOUND_ALARM = 272,
    KTNET_MSG_AUDIO_STATE = 274,              // AlarmRecord
    KTNET_MSG_PASSWORD_CHANGE = 285,
    // Messages with records of their own.
    KTNET_MSG_INTEL_PEA_ALARM = 205,          // no record read
    KTNET_MSG_OSC_RULE_ALARM = 206,           // no record read
    KTNET_MSG_VIDEO_HIDE_ALARM = 207,         // VideoHideRecord
    KTNET_MSG_RECORD_STATUS = 212,            // RecordStatusRecord
    KTNET_MSG_FISHEYE_STATE = 252,            // FishEyeStateRecord
    KTNET_MSG_PTZ_STATE = 253,                // PtzStateRecord
    KTNET_MSG_CHANNEL_NAME_CHANGE = 255,      // NameChangeRecord
    KTNET_MSG_DEVICE_NAME_CHANGE = 256,       // NameChangeRecord
    KTNET_MSG_PARAM_CHANGE = 257,             // ParamChangeRecord
    KTNET_MSG_PREVIEW_CHANGE = 258,           // PreviewChangeRecord
    KTNET_MSG_PREVIEW_USERS = 279,            // PreviewUsersRecord
    KTNET_MSG_CUSTOM_REPORT = 286,            // CustomReportRecord
    KTNET_MSG_ALARM_JSON = 287,               // JSON text
    KTNET_MSG_DEVICE_SUMMARY = 65500,         // JSON text
    KTNET_MSG_CHANNEL_PARAMS = 65501,         // JSON text
    KTNET_MSG_SWITCH_ALARM_STATUS = 65503     // JSON text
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

// ---------------------------------------------------------------------------
// Alarm and state messages (184, 185, 187, 189, 190, 191, 192, 215, 216, 218,
// 251, 259, 272, 274, 285), long form, 616 bytes. Channel sets: channel c of
// 0..31 is bit c of the low word, channel c from 32 on bit (c - 32) mod 32 of
// word (c - 32) div 32 of the matching Ext array.
struct AlarmRecord
{
    uint32_t Channel;           // 0: channel set, low word (190: the channel number)
    int32_t Status;             // 4: state set, low word (190: the connect state)
    TimeRecord AlarmTime;       // 8
    int8_t RecState;            // 16
    int8_t CurRecType;          // 17
    int8_t Schedule;            // 18
    int8_t RecEnable;           // 19
    uint32_t ProtocolType;      // 20
    uint32_t Abilities;         // 24
    uint32_t ChannelExt[8];     // 28: channel set of channels 32..287
    uint32_t StatusExt[8];      // 60: state set of channels 32..287
    uint32_t IPCDevTypeFlag;    // 92
    uint8_t MsgValidFlagIPCWeb; // 96
    uint8_t InputNum;           // 97
    uint8_t OutputNum;          // 98
    uint8_t BoxFlags;           // 99: bit 0 box enabled, bit 1 box shown
    uint32_t AlarmType;         // 100
    uint8_t PowerStat[256];     // 104: power state of each channel
    uint8_t Reserved360[192];
    uint8_t chnMode;            // 552
    uint8_t Reserved553[7];
    uint32_t AbilitiesEx;       // 560
    uint8_t u8WirelessIpcType;  // 564
    uint8_t Reserved565[51];
};
static_assert(sizeof(AlarmRecord) == 616, "AlarmRecord size");
static_assert(offsetof(AlarmRecord, Status) == 4, "AlarmRecord layout");
static_assert(offsetof(AlarmRecord, AlarmTime) == 8, "AlarmRecord layout");
static_assert(offsetof(AlarmRecord, RecState) == 16, "AlarmRecord layout");
static_assert(offsetof(AlarmRecord, RecEnable) == 19, "AlarmRecord layout");
static_assert(offsetof(AlarmRecord, ProtocolType) == 20, "AlarmRecord layout");
static_assert(offsetof(AlarmRecord, Abilities) == 24, "AlarmRecord layout");
static_assert(offsetof(AlarmRecord, ChannelExt) == 28, "AlarmRecord layout");
static_assert(offsetof(AlarmRecord, StatusExt) == 60, "AlarmRecord layout");
static_assert(offsetof(AlarmRecord, IPCDevTypeFlag) == 92, "AlarmRecord layout");
static_assert(offsetof(AlarmRecord, MsgValidFlagIPCWeb) == 96, "AlarmRecord layout");
static_assert(offsetof(AlarmRecord, InputNum) == 97, "AlarmRecord layout");
static_assert(offsetof(AlarmRecord, OutputNum) == 98, "AlarmRecord layout");
static_assert(offsetof(AlarmRecord, BoxFlags) == 99, "AlarmRecord layout");
static_assert(offsetof(AlarmRecord, AlarmType) == 100, "AlarmRecord layout");
static_assert(offsetof(AlarmRecord, PowerStat) == 104, "AlarmRecord layout");
static_assert(offsetof(AlarmRecord, chnMode) == 552, "AlarmRecord layout");
static_assert(offsetof(AlarmRecord, AbilitiesEx) == 560, "AlarmRecord layout");
static_assert(offsetof(AlarmRecord, u8WirelessIpcType) == 564, "AlarmRecord layout");

// Alarm and state messages, short form (36 bytes): cameras without GetAlarmChns.
struct AlarmShortRecord
{
    uint32_t Channel;           // 0
    int32_t Status;             // 4
    TimeRecord AlarmTime;       // 8
    uint32_t ProtocolType;      // 16
    uint32_t Abilities;         // 20
    uint32_t AlarmType;         // 24
    uint8_t IPCDevTypeFlag;     // 28
    uint8_t MsgValidFlagIPCWeb; // 29
    uint8_t Reserved30[2];
    uint32_t AbilitiesEx;       // 32
};
static_assert(sizeof(AlarmShortRecord) == 36, "AlarmShortRecord size");
static_assert(offsetof(AlarmShortRecord, AlarmTime) == 8, "AlarmShortRecord layout");
static_assert(offsetof(AlarmShortRecord, ProtocolType) == 16, "AlarmShortRecord layout");
static_assert(offsetof(AlarmShortRecord, Abilities) == 20, "AlarmShortRecord layout");
static_assert(offsetof(AlarmShortRecord, AlarmType) == 24, "AlarmShortRecord layout");
static_assert(offsetof(AlarmShortRecord, IPCDevTypeFlag) == 28, "AlarmShortRecord layout");
static_assert(offsetof(AlarmShortRecord, MsgValidFlagIPCWeb) == 29, "AlarmShortRecord layout");
static_assert(offsetof(AlarmShortRecord, AbilitiesEx) == 32, "AlarmShortRecord layout");

// ---------------------------------------------------------------------------
// Message 207, lens cover alarm, 20 bytes.
struct VideoHideRecord
{
    uint32_t Channel;           // 0
    uint32_t Status;            // 4
    TimeRecord AlarmTime;       // 8
    int8_t RecState;            // 16
    uint8_t Reserved17[3];
};
static_assert(sizeof(VideoHideRecord) == 20, "VideoHideRecord size");
static_assert(offsetof(VideoHideRecord, AlarmTime) == 8, "VideoHideRecord layout");
static_assert(offsetof(VideoHideRecord, RecState) == 16, "VideoHideRecord layout");

// Message 212, a recording started or ended, 32 bytes.
struct RecordStatusRecord
{
    uint32_t Type;              // 0: what caused the recording
    TimeRecord AlarmTime;       // 4
    uint32_t ChannelNum;        // 12
    uint8_t RecordStatus;       // 16: 1 recording
    uint8_t Reserved17[3];
    uint32_t AllChanRecState;   // 20
    uint8_t Reserved24[8];
};
static_assert(sizeof(RecordStatusRecord) == 32, "RecordStatusRecord size");
static_assert(offsetof(RecordStatusRecord, AlarmTime) == 4, "RecordStatusRecord layout");
static_assert(offsetof(RecordStatusRecord, ChannelNum) == 12, "RecordStatusRecord layout");
static_assert(offsetof(RecordStatusRecord, RecordStatus) == 16, "RecordStatusRecord layout");
static_assert(offsetof(RecordStatusRecord, AllChanRecState) == 20, "RecordStatusRecord layout");

// Message 252, fisheye camera state, 16 bytes.
struct FishEyeStateRecord
{
    uint8_t Reserved0[2];
    uint8_t curStreamNum;       // 2
    uint8_t Reserved3[13];
};
static_assert(sizeof(FishEyeStateRecord) == 16, "FishEyeStateRecord size");
static_assert(offsetof(FishEyeStateRecord, curStreamNum) == 2, "FishEyeStateRecord layout");

// Message 253, zoom and focus of a PTZ camera, 56 bytes.
struct PtzStateRecord
{
    uint32_t Reserved0;
    uint32_t ChannelMask;       // 4
    uint32_t curZoomValue;      // 8
    uint32_t zoomStep;          // 12
    uint32_t curFocusValue;     // 16
    uint32_t focusStep;         // 20
    uint8_t autoFocusState;     // 24
    uint8_t Reserved25[31];
};
static_assert(sizeof(PtzStateRecord) == 56, "PtzStateRecord size");
static_assert(offsetof(PtzStateRecord, ChannelMask) == 4, "PtzStateRecord layout");
static_assert(offsetof(PtzStateRecord, focusStep) == 20, "PtzStateRecord layout");
static_assert(offsetof(PtzStateRecord, autoFocusState) == 24, "PtzStateRecord layout");

// Messages 255 (a channel renamed) and 256 (the device renamed), 264 bytes.
struct NameChangeRecord
{
    uint32_t Reserved0;
    uint32_t chn;               // 4
    char Name[256];             // 8
};
static_assert(sizeof(NameChangeRecord) == 264, "NameChangeRecord size");
static_assert(offsetof(NameChangeRecord, chn) == 4, "NameChangeRecord layout");
static_assert(offsetof(NameChangeRecord, Name) == 8, "NameChangeRecord layout");

// Message 257, a settings page changed on the device, 140 bytes.
struct ParamChangeRecord
{
    uint32_t Reserved0;
    uint32_t chn;               // 4
    uint32_t pageType;          // 8
    uint8_t Reserved12[128];
};
static_assert(sizeof(ParamChangeRecord) == 140, "ParamChangeRecord size");
static_assert(offsetof(ParamChangeRecord, pageType) == 8, "ParamChangeRecord layout");

// Message 258, light, siren and talk state shown in the live view, 72 bytes.
struct PreviewChangeRecord
{
    uint32_t Reserved0;
    uint32_t chn;               // 4
    uint8_t FloodLightMode;     // 8
    uint8_t FloodLightValue;    // 9
    uint8_t AudioAlarmSwitch;   // 10
    uint8_t FlashLight;         // 11
    uint8_t LineOutVolume;      // 12
    uint8_t FlashFrequency;     // 13
    uint8_t isDualtalkWorking;  // 14
    uint8_t Reserved15[57];
};
static_assert(sizeof(PreviewChangeRecord) == 72, "PreviewChangeRecord size");
static_assert(offsetof(PreviewChangeRecord, FloodLightMode) == 8, "PreviewChangeRecord layout");
static_assert(offsetof(PreviewChangeRecord, isDualtalkWorking) == 14, "PreviewChangeRecord layout");

// Message 279, which users preview which channels, 312 bytes.
struct PreviewUserEntry
{
    uint32_t PreviewChannel[8]; // 0
    uint8_t UserPreview;        // 32
    uint8_t Reserved33[7];
};
static_assert(sizeof(PreviewUserEntry) == 40, "PreviewUserEntry size");

struct PreviewUsersRecord
{
    PreviewUserEntry Users[7];  // 0
    uint32_t PreviewCovert[8];  // 280
};
static_assert(sizeof(PreviewUsersRecord) == 312, "PreviewUsersRecord size");
static_assert(offsetof(PreviewUsersRecord, PreviewCovert) == 280, "PreviewUsersRecord layout");

// Message 286, a customer-specific report, 768 bytes.
struct CustomReportRecord
{
    int32_t structsize;         // 0
    int32_t type;               // 4
    int32_t alarmSwitch;        // 8
    char s8Reserve[756];        // 12: text up to the end of the record
};
static_assert(sizeof(CustomReportRecord) == 768, "CustomReportRecord size");
static_assert(offsetof(CustomReportRecord, s8Reserve) == 12, "CustomReportRecord layout");

} // extern "C"

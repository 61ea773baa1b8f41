#pragma once

// Records exchanged with the network library by pointer. Little-endian, fixed
// layout; the caller zero-fills a record before filling it. Text fields are
// NUL-terminated within their width when they are shorter than it; a reader
// never reads a text beyond its field's width.

#include <cstddef>
#include <cstdint>

extern "C" {

// Login handle returned by KTNetConnectionStartV1; 0 means no login.
typedef int64_t KTNetHandle;

// ---------------------------------------------------------------------------
// Callbacks. All run on the library's own threads, with the user pointer given
// at registration as their last argument.

// Alarms and device messages of a login (code, record bytes, byte count).
typedef void (*KTNetAlarmMessageCallback)(uint16_t code, const uint8_t *data, uint32_t length,
                                          void *user);

struct ConnectionStatusRecord;

// Login status with the device's own texts; either text may be null.
typedef void (*KTNetStatusTextsCallback)(int32_t status, const char *deviceInfo,
                                         const char *channelInfo, void *user);

// Login status with the status record; the record may be null.
typedef void (*KTNetStatusRecordCallback)(int32_t status, const ConnectionStatusRecord *record,
                                          void *user);

// Messages of the P2P companion process, as NUL-terminated texts.
typedef void (*KTNetP2PProcessCallback)(const char *text, void *user);

// Live preview sessions (KTNetStartPreviewV1). The frame callback gets one
// whole media frame (a 32-byte header and the coded bytes, as KTPlayInputNetFrame
// takes it), valid only during the call.
typedef void (*KTNetPreviewFrameCallback)(const uint8_t *data, uint32_t length, void *user);

// Session status codes (KTNetPreviewStatus).
typedef void (*KTNetPreviewStatusCallback)(int32_t code, void *user);

// The device's message texts about the session, NUL-terminated.
typedef void (*KTNetPreviewMessageCallback)(const char *text, void *user);

// ---------------------------------------------------------------------------
// P2P server set-up (KTNetInitP2PServerInfo), 520 bytes.
struct P2PServerRecord
{
    char MainServerAddr[128];
    uint32_t MainServerPort;
    char SubServerAddr[128];
    uint32_t SubServerPort;
    uint8_t OemFlag;        // 9 for "brand001", else 0
    uint8_t RegionUs;       // 1 for "region_us", else 0
    uint8_t Reserved[254];
};
static_assert(sizeof(P2PServerRecord) == 520, "P2PServerRecord size");
static_assert(offsetof(P2PServerRecord, MainServerPort) == 128, "P2PServerRecord layout");
static_assert(offsetof(P2PServerRecord, SubServerAddr) == 132, "P2PServerRecord layout");
static_assert(offsetof(P2PServerRecord, SubServerPort) == 260, "P2PServerRecord layout");
static_assert(offsetof(P2PServerRecord, OemFlag) == 264, "P2PServerRecord layout");
static_assert(offsetof(P2PServerRecord, RegionUs) == 265, "P2PServerRecord layout");

// ---------------------------------------------------------------------------
// Login request (KTNetConnectionStartV1), 376 bytes. The texts are owned by the
// caller and live only during the call: the library copies what it keeps.
struct ConnectionStartRecord
{
    const char *Address;            // "ip or id"
    int32_t MediaPort;
    uint8_t Reserved12[4];
    const char *UserName;
    const char *Password;
    uint8_t Reserved32[16];
    void *User;                     // user pointer of the three callbacks
    uint32_t AlarmEnable;           // 1
    uint8_t Reserved60[4];
    KTNetAlarmMessageCallback AlarmCallback;
    uint32_t MessageEnable;         // 1
    uint8_t Reserved76[12];
    uint32_t P2PType;
    uint8_t Reserved92[4];
    const char *DdnsServerAddr;     // null when not used
    uint8_t Reserved104;
    uint8_t EnableHttpCheck;
    uint8_t OemType;
    uint8_t Reserved107[5];
    KTNetStatusTextsCallback StatusTextsCallback;
    KTNetStatusRecordCallback StatusRecordCallback;
    uint8_t Reserved128[248];
};
static_assert(sizeof(void *) == 8, "the records are laid out for 64-bit pointers");
static_assert(sizeof(ConnectionStartRecord) == 376, "ConnectionStartRecord size");
static_assert(offsetof(ConnectionStartRecord, Address) == 0, "ConnectionStartRecord layout");
static_assert(offsetof(ConnectionStartRecord, MediaPort) == 8, "ConnectionStartRecord layout");
static_assert(offsetof(ConnectionStartRecord, UserName) == 16, "ConnectionStartRecord layout");
static_assert(offsetof(ConnectionStartRecord, Password) == 24, "ConnectionStartRecord layout");
static_assert(offsetof(ConnectionStartRecord, User) == 48, "ConnectionStartRecord layout");
static_assert(offsetof(ConnectionStartRecord, AlarmEnable) == 56, "ConnectionStartRecord layout");
static_assert(offsetof(ConnectionStartRecord, AlarmCallback) == 64, "ConnectionStartRecord layout");
static_assert(offsetof(ConnectionStartRecord, MessageEnable) == 72, "ConnectionStartRecord layout");
static_assert(offsetof(ConnectionStartRecord, P2PType) == 88, "ConnectionStartRecord layout");
static_assert(offsetof(ConnectionStartRecord, DdnsServerAddr) == 96, "ConnectionStartRecord layout");
static_assert(offsetof(ConnectionStartRecord, EnableHttpCheck) == 105, "ConnectionStartRecord layout");
static_assert(offsetof(ConnectionStartRecord, OemType) == 106, "ConnectionStartRecord layout");
static_assert(offsetof(ConnectionStartRecord, StatusTextsCallback) == 112, "ConnectionStartRecord layout");
static_assert(offsetof(ConnectionStartRecord, StatusRecordCallback) == 120, "ConnectionStartRecord layout");

// Status record handed with the connection-mode statuses (121, 122, 127), 16 bytes.
struct ConnectionStatusRecord
{
    uint8_t Reserved0[8];
    uint16_t Vid;
    uint16_t Pid;
    uint16_t Gid;
    uint8_t Reserved14[2];
};
static_assert(sizeof(ConnectionStatusRecord) == 16, "ConnectionStatusRecord size");
static_assert(offsetof(ConnectionStatusRecord, Vid) == 8, "ConnectionStatusRecord layout");
static_assert(offsetof(ConnectionStatusRecord, Pid) == 10, "ConnectionStatusRecord layout");
static_assert(offsetof(ConnectionStatusRecord, Gid) == 12, "ConnectionStatusRecord layout");

// ---------------------------------------------------------------------------
// Simple command (KTNetSimpleCmd), 24 bytes. A command whose first word is
// not 890 may pass a data block: its address in Param64 and its length in
// Param (at most 1 MiB); the library sends the block with the command.
struct SimpleCommandRecord
{
    uint32_t FirstWord;     // 890 in the commands the wrapper sends itself
    uint32_t Command;
    uint64_t Param64;
    uint32_t Param;
    uint32_t Reserved;      // 0
};
static_assert(sizeof(SimpleCommandRecord) == 24, "SimpleCommandRecord size");
static_assert(offsetof(SimpleCommandRecord, Command) == 4, "SimpleCommandRecord layout");
static_assert(offsetof(SimpleCommandRecord, Param64) == 8, "SimpleCommandRecord layout");
static_assert(offsetof(SimpleCommandRecord, Param) == 16, "SimpleCommandRecord layout");
static_assert(offsetof(SimpleCommandRecord, Reserved) == 20, "SimpleCommandRecord layout");

// ---------------------------------------------------------------------------
// Device-side snapshot (KTNetCapture), 288 bytes: the device takes a picture of
// a channel and the library stores it in FilePath.
struct CaptureRecord
{
    uint32_t Channel;
    uint8_t Reserved4[12];
    char FilePath[260];     // byte 259 is always 0
    uint32_t Mode;          // 8
    uint8_t Reserved280[8];
};
static_assert(sizeof(CaptureRecord) == 288, "CaptureRecord size");
static_assert(offsetof(CaptureRecord, FilePath) == 16, "CaptureRecord layout");
static_assert(offsetof(CaptureRecord, Mode) == 276, "CaptureRecord layout");

// ---------------------------------------------------------------------------
// Time of the library's requests and of device messages, 8 bytes.
struct TimeRecord
{
    uint16_t Year;
    uint8_t Month;
    uint8_t Day;
    uint8_t Hour;
    uint8_t Minute;
    uint8_t Second;
    uint8_t Spare;
};
static_assert(sizeof(TimeRecord) == 8, "TimeRecord size");
static_assert(offsetof(TimeRecord, Month) == 2, "TimeRecord layout");
static_assert(offsetof(TimeRecord, Second) == 6, "TimeRecord layout");

// ---------------------------------------------------------------------------
// HTTP device information (KTNetGetHttpDevInfo), 1512 bytes.
struct HttpDeviceInfoRecord
{
    char RealIpOrId[64];
    char Ip[32];
    int32_t Port;
    int8_t IsHttps;
    int8_t PasswordEnc;
    int8_t SupportRecoverPassword;
    int8_t UseRecoverPassword;
    char Token[128];
    char Cookie[256];
    char UserName[1024];
};
static_assert(sizeof(HttpDeviceInfoRecord) == 1512, "HttpDeviceInfoRecord size");
static_assert(offsetof(HttpDeviceInfoRecord, Ip) == 64, "HttpDeviceInfoRecord layout");
static_assert(offsetof(HttpDeviceInfoRecord, Port) == 96, "HttpDeviceInfoRecord layout");
static_assert(offsetof(HttpDeviceInfoRecord, IsHttps) == 100, "HttpDeviceInfoRecord layout");
static_assert(offsetof(HttpDeviceInfoRecord, UseRecoverPassword) == 103, "HttpDeviceInfoRecord layout");
static_assert(offsetof(HttpDeviceInfoRecord, Token) == 104, "HttpDeviceInfoRecord layout");
static_assert(offsetof(HttpDeviceInfoRecord, Cookie) == 232, "HttpDeviceInfoRecord layout");
static_assert(offsetof(HttpDeviceInfoRecord, UserName) == 488, "HttpDeviceInfoRecord layout");

// ---------------------------------------------------------------------------
// Device information (KTNetGetDevInfo), 1232 bytes. The device class is bits
// 8 to 11 of the upper 32 bits of DevType: 3 network recorder, 4 IP camera,
// 6 hybrid recorder, 7 switch.
struct DeviceInfoRecord
{
    uint64_t DevType;                   // 0x000
    char DevVer[36];                    // 0x008
    char DeviceName[36];                // 0x02C
    char MacAddr[36];                   // 0x050
    uint32_t DeviceID;                  // 0x074
    uint32_t UserSetRight;
    uint32_t PreviewChannel;
    uint32_t PlayBackChannel;
    uint32_t BackupChannel;
    uint32_t PtzControlChannel;
    uint8_t UserPreview;                // 0x08C
    uint8_t UserPlayBack;
    uint8_t UserBackup;
    uint8_t UserPtzControl;
    uint8_t Reserved090[16];
    uint32_t UserKey;                   // 0x0A0
    uint16_t TotalFPS;                  // 0x0A4
    uint8_t ChannelNum;                 // 0x0A6
    uint8_t VideoFormat;
    uint8_t AlarmInNum;
    uint8_t AlarmOutNum;
    uint8_t AIAnalyzeCap;
    uint8_t AIAnalyzeChannels;
    uint8_t SerialNum;
    uint8_t ISAdmin;
    uint8_t AudioNum;
    uint8_t ResolutioFrameFix;
    uint8_t PreviewOff;
    uint8_t VideoCoverNum;
    uint8_t SupportSpot;
    uint8_t SubStreamMin;
    uint8_t SubStreamMax;
    uint8_t PlatformSupport;            // 0x0B5
    uint16_t ChnInfoSize;               // 0x0B6
    uint8_t SubStreamRestrict;          // 0x0B8
    uint8_t DualtalkShowTag;
    uint8_t RouterShowTag;
    uint8_t LANShowTag;
    uint32_t PlatFormShowTag;           // 0x0BC
    char ProductName[24];               // 0x0C0
    uint32_t PlatFormSwitch;            // 0x0D8
    uint8_t VideoActivateSwitch;        // 0x0DC
    uint8_t MotionMode;
    uint8_t ResolutionMode;
    uint8_t HidePhonePage;
    uint8_t UpgradeType;
    uint8_t ElecLockFlag;
    uint16_t TotalFPS_960;              // 0x0E2
    uint8_t FlagsE4[5];                 // 0x0E4..0x0E8, bit fields
    uint8_t MaxPOENum;                  // 0x0E9
    uint8_t UiType;                     // 0x0EA
    uint8_t ChipNum;                    // 0x0EB
    uint32_t ProtocolType;              // 0x0EC
    uint8_t FlagsF0;                    // 0x0F0, bit fields
    uint8_t Reserved0F1[3];
    uint8_t FlagsF4;                    // 0x0F4, bit fields
    uint8_t AnalogChNum;                // 0x0F5
    uint8_t Reserved0F6;
    uint8_t FlagsF7;                    // 0x0F7, bit fields
    char P2pId[34];                     // 0x0F8
    uint8_t PlaybackSpeedKind;          // 0x11A
    uint8_t PushType;                   // 0x11B
    uint8_t Reserved11C[2];
    uint8_t RemoteSearchLogFlag;        // 0x11E
    uint8_t Flags11F;                   // 0x11F, bit fields
    uint32_t PreviewChannel_EX[8];      // 0x120
    uint32_t PlayBackChannel_EX[8];     // 0x140
    uint32_t BackupChannel_EX[8];       // 0x160
    uint32_t PtzControlChannel_Ex[8];   // 0x180
    uint32_t PageControl;               // 0x1A0
    uint8_t isFishEye;                  // 0x1A4
    uint8_t isSupportHard_dec;
    uint8_t curShowMode;
    uint8_t curStreamNum;
    uint8_t fishEyeflag;                // 0x1A8
    uint8_t Reserved1A9[5];
    uint8_t PreviewNum;                 // 0x1AE
    uint8_t DefualtStream;              // 0x1AF
    uint32_t PageControl2;              // 0x1B0
    uint32_t mixZoomPosition;           // 0x1B4
    uint32_t maxZoomPosition;
    uint32_t mixFocusPosition;
    uint32_t maxFocusPosition;
    uint8_t PTZVersion;                 // 0x1C4
    uint8_t Reserved1C5[7];
    uint8_t Flags1CC;                   // 0x1CC, bit 0 WizardFlag
    uint8_t PirAreaMode;                // 0x1CD
    uint8_t TalkMode;                   // 0x1CE
    uint8_t Reserved1CF;
    uint32_t ControlBit;                // 0x1D0
    uint8_t Reserved1D4[32];
    uint32_t ControlBit2;               // 0x1F4
    uint8_t Reserved1F8[4];
    uint32_t ClientAutoLogoutTime;      // 0x1FC
    uint8_t MaxCloudVideoUploadNum;     // 0x200
    uint8_t UserId;                     // 0x201
    uint8_t Reserved202[2];
    uint32_t PreviewCovert[8];          // 0x204
    uint32_t PushInfoType;              // 0x224
    uint32_t ControlBitArray[8];        // 0x228
    uint32_t SupportEncAbility;         // 0x248
    char DeviceType[36];                // 0x24C
    char SerialNumber[96];              // 0x270
    uint8_t MaxCloudPictureUploadNum;   // 0x2D0
    uint8_t MaxFtpVideoUploadNum;
    uint8_t MaxFtpPictureUploadNum;
    uint8_t Reserved2D3[5];
    uint32_t SupportedModifIpcNetmode;  // 0x2D8
    uint8_t Reserved2DC[4];
    char DeviceName2[496];              // 0x2E0 to the end
};
static_assert(sizeof(DeviceInfoRecord) == 1232, "DeviceInfoRecord size");
static_assert(offsetof(DeviceInfoRecord, DevVer) == 0x08, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, DeviceName) == 0x2C, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, MacAddr) == 0x50, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, DeviceID) == 0x74, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, PtzControlChannel) == 0x88, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, UserPreview) == 0x8C, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, UserKey) == 0xA0, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, TotalFPS) == 0xA4, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, ChannelNum) == 0xA6, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, PlatformSupport) == 0xB5, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, ChnInfoSize) == 0xB6, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, SubStreamRestrict) == 0xB8, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, PlatFormShowTag) == 0xBC, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, ProductName) == 0xC0, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, PlatFormSwitch) == 0xD8, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, VideoActivateSwitch) == 0xDC, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, ElecLockFlag) == 0xE1, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, TotalFPS_960) == 0xE2, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, FlagsE4) == 0xE4, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, MaxPOENum) == 0xE9, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, UiType) == 0xEA, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, ChipNum) == 0xEB, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, ProtocolType) == 0xEC, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, FlagsF0) == 0xF0, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, FlagsF4) == 0xF4, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, AnalogChNum) == 0xF5, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, FlagsF7) == 0xF7, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, P2pId) == 0xF8, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, PlaybackSpeedKind) == 0x11A, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, PushType) == 0x11B, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, RemoteSearchLogFlag) == 0x11E, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, Flags11F) == 0x11F, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, PreviewChannel_EX) == 0x120, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, PlayBackChannel_EX) == 0x140, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, BackupChannel_EX) == 0x160, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, PtzControlChannel_Ex) == 0x180, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, PageControl) == 0x1A0, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, isFishEye) == 0x1A4, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, fishEyeflag) == 0x1A8, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, PreviewNum) == 0x1AE, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, DefualtStream) == 0x1AF, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, PageControl2) == 0x1B0, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, mixZoomPosition) == 0x1B4, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, maxFocusPosition) == 0x1C0, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, PTZVersion) == 0x1C4, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, Flags1CC) == 0x1CC, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, PirAreaMode) == 0x1CD, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, TalkMode) == 0x1CE, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, ControlBit) == 0x1D0, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, ControlBit2) == 0x1F4, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, ClientAutoLogoutTime) == 0x1FC, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, MaxCloudVideoUploadNum) == 0x200, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, UserId) == 0x201, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, PreviewCovert) == 0x204, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, PushInfoType) == 0x224, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, ControlBitArray) == 0x228, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, SupportEncAbility) == 0x248, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, DeviceType) == 0x24C, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, SerialNumber) == 0x270, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, MaxCloudPictureUploadNum) == 0x2D0, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, MaxFtpPictureUploadNum) == 0x2D2, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, SupportedModifIpcNetmode) == 0x2D8, "DeviceInfoRecord layout");
static_assert(offsetof(DeviceInfoRecord, DeviceName2) == 0x2E0, "DeviceInfoRecord layout");

// ---------------------------------------------------------------------------
// Channel information, 304 bytes: one per channel, from byte 8 of each 312-byte
// channel status entry of device message 611.
struct ChannelInfoRecord
{
    uint64_t DevType;           // 0x00
    char CurChnName[20];        // 0x08
    int8_t CurChnState;         // 0x1C
    int8_t RecState;
    int8_t CurRecType;
    int8_t MDState;
    int8_t IOState;
    int8_t VLossState;
    int8_t HddState;
    int8_t MDSchedule;
    int8_t AlarmSchedule;       // 0x24
    uint8_t ChannelNum;         // 0x25
    uint8_t IPCDevTypeFlag;     // 0x26
    uint8_t Reserved27;
    uint32_t ProtocolType;      // 0x28
    uint32_t Abilities;         // 0x2C
    char chnName_EX[128];       // 0x30
    int8_t chnMode;             // 0xB0
    uint8_t u8WirelessIpcType;  // 0xB1
    uint8_t ReservedB2[6];
    uint32_t AbilitiesEx;       // 0xB8
    uint32_t AbilitiesArr[8];   // 0xBC
    uint8_t ReservedDC[84];
};
static_assert(sizeof(ChannelInfoRecord) == 304, "ChannelInfoRecord size");
static_assert(offsetof(ChannelInfoRecord, CurChnName) == 0x08, "ChannelInfoRecord layout");
static_assert(offsetof(ChannelInfoRecord, CurChnState) == 0x1C, "ChannelInfoRecord layout");
static_assert(offsetof(ChannelInfoRecord, AlarmSchedule) == 0x24, "ChannelInfoRecord layout");
static_assert(offsetof(ChannelInfoRecord, ChannelNum) == 0x25, "ChannelInfoRecord layout");
static_assert(offsetof(ChannelInfoRecord, IPCDevTypeFlag) == 0x26, "ChannelInfoRecord layout");
static_assert(offsetof(ChannelInfoRecord, ProtocolType) == 0x28, "ChannelInfoRecord layout");
static_assert(offsetof(ChannelInfoRecord, Abilities) == 0x2C, "ChannelInfoRecord layout");
static_assert(offsetof(ChannelInfoRecord, chnName_EX) == 0x30, "ChannelInfoRecord layout");
static_assert(offsetof(ChannelInfoRecord, chnMode) == 0xB0, "ChannelInfoRecord layout");
static_assert(offsetof(ChannelInfoRecord, u8WirelessIpcType) == 0xB1, "ChannelInfoRecord layout");
static_assert(offsetof(ChannelInfoRecord, AbilitiesEx) == 0xB8, "ChannelInfoRecord layout");
static_assert(offsetof(ChannelInfoRecord, AbilitiesArr) == 0xBC, "ChannelInfoRecord layout");

// ---------------------------------------------------------------------------
// Live preview request (KTNetStartPreviewV1), 320 bytes. The library copies
// it; the caller may keep it to start the same session again.
struct PreviewStreamRecord
{
    uint32_t Channel;       // from 0
    uint8_t StreamType;     // 0 main, 1 sub, 2 mobile, 4 zero channel
    uint8_t Reserved5[3];
    uint32_t Reserved8;     // 0
    uint32_t AutoConnect;   // 1: open the stream again after the device ended it
    KTNetPreviewFrameCallback FrameCallback;
    void *User;             // user pointer of the three callbacks
    uint8_t Reserved32[8];
    uint32_t Reserved40;
    uint8_t Reserved44[4];
    KTNetPreviewStatusCallback StatusCallback;
    KTNetPreviewMessageCallback MessageCallback;
    uint8_t Reserved64[256];
};
static_assert(sizeof(PreviewStreamRecord) == 320, "PreviewStreamRecord size");
static_assert(offsetof(PreviewStreamRecord, StreamType) == 4, "PreviewStreamRecord layout");
static_assert(offsetof(PreviewStreamRecord, Reserved8) == 8, "PreviewStreamRecord layout");
static_assert(offsetof(PreviewStreamRecord, AutoConnect) == 12, "PreviewStreamRecord layout");
static_assert(offsetof(PreviewStreamRecord, FrameCallback) == 16, "PreviewStreamRecord layout");
static_assert(offsetof(PreviewStreamRecord, User) == 24, "PreviewStreamRecord layout");
static_assert(offsetof(PreviewStreamRecord, Reserved32) == 32, "PreviewStreamRecord layout");
static_assert(offsetof(PreviewStreamRecord, Reserved40) == 40, "PreviewStreamRecord layout");
static_assert(offsetof(PreviewStreamRecord, StatusCallback) == 48, "PreviewStreamRecord layout");
static_assert(offsetof(PreviewStreamRecord, MessageCallback) == 56, "PreviewStreamRecord layout");
static_assert(offsetof(PreviewStreamRecord, Reserved64) == 64, "PreviewStreamRecord layout");

// ---------------------------------------------------------------------------
// Parameter pages. A page is read and written as fixed-layout records, each
// led by its own size in a 32-bit word ("StructSize").

// Called during a query, on the caller's thread before the query returns, once
// for each record received; the record is valid only during the call and is
// exactly the size the header names (shorter device records zero-padded,
// longer ones cut).
typedef void (*RecordCopyCallback)(const void *record, void *user);

// Channels of a query, 36 bytes: channel c is bit c % 32 of word c / 32.
struct ChannelMask
{
    uint32_t size;          // 36
    uint32_t bits[8];
};
static_assert(sizeof(ChannelMask) == 36, "ChannelMask size");
static_assert(offsetof(ChannelMask, bits) == 4, "ChannelMask layout");

// KTNetQueryParam and KTNetQueryDefaultParam, 64 bytes.
struct ParamQueryHeader
{
    int32_t paramId;
    uint32_t reserved4;
    const ChannelMask *channelMask;     // a page may point it at its device-level record instead
    uint32_t deviceRecordSize;          // 0: no device-level record
    uint32_t reserved20;
    RecordCopyCallback onDeviceRecord;
    uint32_t channelRecordSize;         // 0: no per-channel records
    uint32_t reserved36;
    RecordCopyCallback onChannelRecord;
    void *userData;
    uint64_t reserved56;
};
static_assert(sizeof(ParamQueryHeader) == 64, "ParamQueryHeader size");
static_assert(offsetof(ParamQueryHeader, channelMask) == 8, "ParamQueryHeader layout");
static_assert(offsetof(ParamQueryHeader, deviceRecordSize) == 16, "ParamQueryHeader layout");
static_assert(offsetof(ParamQueryHeader, onDeviceRecord) == 24, "ParamQueryHeader layout");
static_assert(offsetof(ParamQueryHeader, channelRecordSize) == 32, "ParamQueryHeader layout");
static_assert(offsetof(ParamQueryHeader, onChannelRecord) == 40, "ParamQueryHeader layout");
static_assert(offsetof(ParamQueryHeader, userData) == 48, "ParamQueryHeader layout");
static_assert(offsetof(ParamQueryHeader, reserved56) == 56, "ParamQueryHeader layout");

// KTNetQueryParamEx and KTNetQueryDefaultParamEx, 56 bytes: the library fills
// the caller's buffers instead of calling back.
struct ParamQueryExHeader
{
    int32_t paramId;
    uint32_t reserved4;
    const ChannelMask *channelMask;     // null: all channels
    void *deviceBuffer;
    uint32_t deviceBufferSize;
    uint32_t timeOut; // the push registration's time-out (596); 0 for every other set
    void *channelBuffer;
    uint32_t channelRecordSize;
    uint32_t channelCount;
    uint64_t reserved48;
};
static_assert(sizeof(ParamQueryExHeader) == 56, "ParamQueryExHeader size");
static_assert(offsetof(ParamQueryExHeader, deviceBuffer) == 16, "ParamQueryExHeader layout");
static_assert(offsetof(ParamQueryExHeader, deviceBufferSize) == 24, "ParamQueryExHeader layout");
static_assert(offsetof(ParamQueryExHeader, channelBuffer) == 32, "ParamQueryExHeader layout");
static_assert(offsetof(ParamQueryExHeader, channelRecordSize) == 40, "ParamQueryExHeader layout");
static_assert(offsetof(ParamQueryExHeader, channelCount) == 44, "ParamQueryExHeader layout");
static_assert(offsetof(ParamQueryExHeader, reserved48) == 48, "ParamQueryExHeader layout");

// KTNetSetParam, 32 bytes. The per-channel records are contiguous, each led
// by its StructSize, by which the library steps through them.
struct ParamSetHeader
{
    int32_t paramId;
    uint32_t reserved4;
    const void *deviceRecord;           // or null
    const void *channelRecords;         // or null
    uint32_t channelCount;
    uint32_t timeOut; // the push registration's time-out (596); 0 for every other set
};
static_assert(sizeof(ParamSetHeader) == 32, "ParamSetHeader size");
static_assert(offsetof(ParamSetHeader, deviceRecord) == 8, "ParamSetHeader layout");
static_assert(offsetof(ParamSetHeader, channelRecords) == 16, "ParamSetHeader layout");
static_assert(offsetof(ParamSetHeader, channelCount) == 24, "ParamSetHeader layout");
static_assert(offsetof(ParamSetHeader, timeOut) == 28, "ParamSetHeader layout");

// KTNetQueryTemporaryParam, 64 bytes: a list the device gathers on request
// (the IP devices a recorder finds on its network), one record per item.
struct TemporaryQueryHeader
{
    int32_t paramId;
    uint32_t reserved4;
    const void *condition;              // the request's condition record
    uint64_t reserved16;
    uint32_t reserved24;
    uint32_t conditionSize;
    uint64_t reserved32;
    uint32_t recordSize;
    uint32_t reserved44;
    RecordCopyCallback onRecord;
    void *userData;
};
static_assert(sizeof(TemporaryQueryHeader) == 64, "TemporaryQueryHeader size");
static_assert(offsetof(TemporaryQueryHeader, condition) == 8, "TemporaryQueryHeader layout");
static_assert(offsetof(TemporaryQueryHeader, conditionSize) == 28, "TemporaryQueryHeader layout");
static_assert(offsetof(TemporaryQueryHeader, recordSize) == 40, "TemporaryQueryHeader layout");
static_assert(offsetof(TemporaryQueryHeader, onRecord) == 48, "TemporaryQueryHeader layout");
static_assert(offsetof(TemporaryQueryHeader, userData) == 56, "TemporaryQueryHeader layout");

// A device's whole parameter backup as one block, 393256 bytes: what a
// backup export delivers and an import sends. The payload is the device's
// own and opaque to the client.
struct ParamBackupBlock
{
    static constexpr int32_t maxPayload = 0x60000;

    uint32_t blockSize;                 // payload length + 40
    int32_t payloadLength;              // 0 to maxPayload
    char fileName[32];                  // the file the payload came from, NUL-terminated
    uint8_t payload[maxPayload];
};
static_assert(sizeof(ParamBackupBlock) == 393256, "ParamBackupBlock size");
static_assert(offsetof(ParamBackupBlock, payloadLength) == 4, "ParamBackupBlock layout");
static_assert(offsetof(ParamBackupBlock, fileName) == 8, "ParamBackupBlock layout");
static_assert(offsetof(ParamBackupBlock, payload) == 40, "ParamBackupBlock layout");

// Receives the block of a backup export: `length` bytes of a ParamBackupBlock
// (its payload length + 40), valid only during the call.
typedef void (*BackupDataCallback)(const void *data, uint32_t length, void *user);

// KTNetExportBackupNew, 16 bytes.
struct BackupExportRequest
{
    void *user;
    BackupDataCallback onData;
};
static_assert(sizeof(BackupExportRequest) == 16, "BackupExportRequest size");
static_assert(offsetof(BackupExportRequest, onData) == 8, "BackupExportRequest layout");

// JSON pages. The reply text is NUL-terminated by the library and valid only
// during the call; length is its byte count without the terminator.
typedef void (*JsonReplyCallback)(const char *reply, uint32_t length, void *user);

// Completion of a JSON set: the request handle (0 for a synchronous set), the
// reply text (a failure reply when the device did not answer, the link was
// lost or the login stopped), the result (1 done, 0 failed) and the user
// pointer. An asynchronous set completes exactly once, on the login's thread.
typedef void (*JsonDoneCallback)(KTNetHandle request, const char *reply, int32_t result, void *user);

// KTNetQueryParamJson, 296 bytes.
struct JsonQueryRecord
{
    int32_t paramId;
    uint32_t reserved4;
    const char *text;
    uint32_t textLength;
    uint32_t reserved20;
    JsonReplyCallback onReply;
    void *userData;
    uint8_t reserved40[256];
};
static_assert(sizeof(JsonQueryRecord) == 296, "JsonQueryRecord size");
static_assert(offsetof(JsonQueryRecord, text) == 8, "JsonQueryRecord layout");
static_assert(offsetof(JsonQueryRecord, textLength) == 16, "JsonQueryRecord layout");
static_assert(offsetof(JsonQueryRecord, onReply) == 24, "JsonQueryRecord layout");
static_assert(offsetof(JsonQueryRecord, userData) == 32, "JsonQueryRecord layout");
static_assert(offsetof(JsonQueryRecord, reserved40) == 40, "JsonQueryRecord layout");

// Device log search (KTNetQueryLog). Times are 8-byte records: reserved,
// second, minute, hour, day, month (one byte each), year (16-bit).
struct LogQueryRecord
{
    uint8_t startTime[8];
    uint8_t endTime[8];
    int32_t mainType;   // 255: every main type
    uint16_t subType;   // 255: every sub type
    uint16_t reserved22;
};
static_assert(sizeof(LogQueryRecord) == 24, "LogQueryRecord size");

// A block of found entries: int32 count, int32 entry size (16 to 64), then
// count entries of that size. length: the block's bytes. A search delivers
// its entries in one or more blocks, each by its own call, before
// KTNetQueryLog returns; none when nothing matched.
typedef void (*LogBlockCallback)(const void *block, int32_t length, void *userData);

struct LogQueryHeader
{
    const LogQueryRecord *query;
    void *userData;
    LogBlockCallback onBlock;
};
static_assert(sizeof(LogQueryHeader) == 24, "LogQueryHeader size");

// KTNetSetParamJson and KTNetAsyncStartSetParamJson, 288 bytes.
struct JsonSetRecord
{
    int32_t paramId;
    uint32_t reserved4;
    const char *text;
    uint32_t textLength;
    uint32_t reserved20;
    JsonDoneCallback onDone;
    void *userData;
    uint8_t async;          // 1 for KTNetAsyncStartSetParamJson
    uint8_t reserved41[247];
};
static_assert(sizeof(JsonSetRecord) == 288, "JsonSetRecord size");
static_assert(offsetof(JsonSetRecord, text) == 8, "JsonSetRecord layout");
static_assert(offsetof(JsonSetRecord, textLength) == 16, "JsonSetRecord layout");
static_assert(offsetof(JsonSetRecord, onDone) == 24, "JsonSetRecord layout");
static_assert(offsetof(JsonSetRecord, userData) == 32, "JsonSetRecord layout");
static_assert(offsetof(JsonSetRecord, async) == 40, "JsonSetRecord layout");

// ---------------------------------------------------------------------------
// record play

// Record plays (KTNetStartRecordPlayEx). The frame callback gets one whole
// media frame (as KTPlayInputNetFrame takes it), valid only during the call,
// and returns 1 when it took the frame, 0 when it cannot take it now: the
// library then offers the same frame again a little later, before it reads
// anything more.
typedef int32_t (*KTNetRecordFrameCallback)(const uint8_t *data, uint32_t length, void *user);

// Record-play status codes (KTNetRecordPlayStatus).
typedef void (*KTNetRecordStatusCallback)(int32_t code, void *user);

// The device's message texts about the record play, NUL-terminated.
typedef void (*KTNetRecordMessageCallback)(const char *text, void *user);

// Record-play request, 80 bytes. Times are of the device's own clock; the
// library copies what it keeps during the call.
struct RecordPlayRecord
{
    uint32_t Channel;                           // 0, from 0
    uint32_t RecordType;                        // 4, record-type mask (0xFFFFFFFF all)
    TimeRecord BeginTime;                       // 8
    TimeRecord EndTime;                         // 16
    KTNetRecordFrameCallback FrameCallback;     // 24
    KTNetRecordStatusCallback StatusCallback;   // 32
    void *User;                                 // 40, user pointer of the three callbacks
    uint8_t Reserved48[12];                     // 48
    uint8_t StreamType;                         // 60, 0 main, 1 sub, 2 mobile
    uint8_t StreamClass;                        // 61, passed to the device
    uint8_t SpeedChange;                        // 62, 1: sent for a speed change
    uint8_t Seek;                               // 63, 1: sent for a seek
    uint8_t Reserved64[8];                      // 64
    KTNetRecordMessageCallback MessageCallback; // 72
};
static_assert(sizeof(RecordPlayRecord) == 80, "RecordPlayRecord size");
static_assert(offsetof(RecordPlayRecord, Channel) == 0, "RecordPlayRecord layout");
static_assert(offsetof(RecordPlayRecord, RecordType) == 4, "RecordPlayRecord layout");
static_assert(offsetof(RecordPlayRecord, BeginTime) == 8, "RecordPlayRecord layout");
static_assert(offsetof(RecordPlayRecord, EndTime) == 16, "RecordPlayRecord layout");
static_assert(offsetof(RecordPlayRecord, FrameCallback) == 24, "RecordPlayRecord layout");
static_assert(offsetof(RecordPlayRecord, StatusCallback) == 32, "RecordPlayRecord layout");
static_assert(offsetof(RecordPlayRecord, User) == 40, "RecordPlayRecord layout");
static_assert(offsetof(RecordPlayRecord, Reserved48) == 48, "RecordPlayRecord layout");
static_assert(offsetof(RecordPlayRecord, StreamType) == 60, "RecordPlayRecord layout");
static_assert(offsetof(RecordPlayRecord, StreamClass) == 61, "RecordPlayRecord layout");
static_assert(offsetof(RecordPlayRecord, SpeedChange) == 62, "RecordPlayRecord layout");
static_assert(offsetof(RecordPlayRecord, Seek) == 63, "RecordPlayRecord layout");
static_assert(offsetof(RecordPlayRecord, Reserved64) == 64, "RecordPlayRecord layout");
static_assert(offsetof(RecordPlayRecord, MessageCallback) == 72, "RecordPlayRecord layout");

// end of record play

// record search and download

// Results of a day search: count file records one after the other, each led
// by its own size (every record of one delivery has the size of the first),
// count x size never beyond the bytes handed over. A search delivers all its
// records in one call and ends with it; a search that found nothing, or that
// the device refused, ends with one call of count 0 and null records.
typedef void (*KTNetRecordFileCallback)(const void *records, uint32_t count, void *user);

// Results of a month search: count day records (RecordDayRecord), delivered
// and ended like the day search's.
typedef void (*KTNetRecordDayCallback)(const void *days, uint32_t count, void *user);

// A search the device refused (or did not answer in time): its text,
// NUL-terminated and never empty, before the search's ending result call.
typedef void (*KTNetRecordSearchErrorCallback)(const char *text, void *user);

// Progress and end of a download (KTNetDownloadCode), the percent done
// (never decreasing within one download) and the bytes the target file holds.
typedef void (*KTNetDownloadProgressCallback)(int32_t code, uint32_t percent, int64_t bytes, void *user);

// The device's texts about a download, NUL-terminated, with two values. The
// devices this library serves send none, so it is kept but never called.
typedef void (*KTNetDownloadTextCallback)(const char *text, void *user, int32_t value1, int32_t value2);

// Result forms of a day search (RecordSearchDayRecord::ResultForm).
enum KTNetRecordResultForm : uint32_t
{
    KTNET_RECORD_RESULT_OLDER = 3,  // 28-byte RecordFileRecord
    KTNET_RECORD_RESULT_NEWER = 4   // 48-byte RecordFileRecordEx
};

// File record forms of a download by file (DownloadByFileRecord::FileForm).
enum KTNetRecordFileForm : uint32_t
{
    KTNET_RECORD_FILE_OLDER = 1,    // FileRecord points to a RecordFileRecord
    KTNET_RECORD_FILE_NEWER = 2     // FileRecord points to a RecordFileRecordEx
};

// One record file of a day search, older form, 28 bytes.
struct RecordFileRecord
{
    uint32_t StructSize;    // 28
    TimeRecord Begin;
    TimeRecord End;
    uint32_t Type;          // record type, one bit
    uint32_t Size;          // bytes
};
static_assert(sizeof(RecordFileRecord) == 28, "RecordFileRecord size");
static_assert(offsetof(RecordFileRecord, Begin) == 4, "RecordFileRecord layout");
static_assert(offsetof(RecordFileRecord, End) == 12, "RecordFileRecord layout");
static_assert(offsetof(RecordFileRecord, Type) == 20, "RecordFileRecord layout");
static_assert(offsetof(RecordFileRecord, Size) == 24, "RecordFileRecord layout");

// One record file of a day search, newer form, 48 bytes.
struct RecordFileRecordEx
{
    uint32_t StructSize;    // 48
    TimeRecord Begin;
    TimeRecord End;
    uint32_t Type;
    uint32_t Size;
    int32_t RecordId;
    int32_t DiskEventId;
    uint8_t Reserved36[12];
};
static_assert(sizeof(RecordFileRecordEx) == 48, "RecordFileRecordEx size");
static_assert(offsetof(RecordFileRecordEx, Begin) == 4, "RecordFileRecordEx layout");
static_assert(offsetof(RecordFileRecordEx, End) == 12, "RecordFileRecordEx layout");
static_assert(offsetof(RecordFileRecordEx, Type) == 20, "RecordFileRecordEx layout");
static_assert(offsetof(RecordFileRecordEx, Size) == 24, "RecordFileRecordEx layout");
static_assert(offsetof(RecordFileRecordEx, RecordId) == 28, "RecordFileRecordEx layout");
static_assert(offsetof(RecordFileRecordEx, DiskEventId) == 32, "RecordFileRecordEx layout");
static_assert(offsetof(RecordFileRecordEx, Reserved36) == 36, "RecordFileRecordEx layout");

// One day with recordings of a month search, 12 bytes: the day of the month
// is Date.Day (byte 7).
struct RecordDayRecord
{
    uint32_t StructSize;    // 12
    TimeRecord Date;
};
static_assert(sizeof(RecordDayRecord) == 12, "RecordDayRecord size");
static_assert(offsetof(RecordDayRecord, Date) == 4, "RecordDayRecord layout");
static_assert(offsetof(RecordDayRecord, Date) + offsetof(TimeRecord, Day) == 7, "RecordDayRecord layout");

// Day search (KTNetAsyncQueryRecordFileByDayV1), 384 bytes: the record files
// of one channel that overlap a time range and whose type is in the mask.
// The devices this library serves search without the stream type and Count;
// they are taken and left unused. With SmartSearch 1 the device returns only
// the files with motion in a cell of SmartRegions (word r row r, bit c
// column c of the picture's grid).
struct RecordSearchDayRecord
{
    uint32_t Channel;               // from 0
    uint32_t RecordType;            // mask of record types, 4294967295 all
    uint8_t StreamType;             // 0 main, 1 sub, 2 mobile
    uint8_t Reserved9[6];
    uint8_t SmartSearch;            // 1: motion search inside SmartRegions
    uint32_t SmartRegions[18];
    TimeRecord Begin;
    TimeRecord End;
    uint32_t ResultForm;            // KTNetRecordResultForm
    uint8_t Reserved108[4];
    KTNetRecordFileCallback ResultCallback;
    void *User;                     // user pointer of both callbacks
    KTNetRecordSearchErrorCallback ErrorCallback;
    uint8_t Reserved136[4];
    uint32_t Count;
    uint8_t Reserved144[240];
};
static_assert(sizeof(RecordSearchDayRecord) == 384, "RecordSearchDayRecord size");
static_assert(offsetof(RecordSearchDayRecord, RecordType) == 4, "RecordSearchDayRecord layout");
static_assert(offsetof(RecordSearchDayRecord, StreamType) == 8, "RecordSearchDayRecord layout");
static_assert(offsetof(RecordSearchDayRecord, SmartSearch) == 15, "RecordSearchDayRecord layout");
static_assert(offsetof(RecordSearchDayRecord, SmartRegions) == 16, "RecordSearchDayRecord layout");
static_assert(offsetof(RecordSearchDayRecord, Begin) == 88, "RecordSearchDayRecord layout");
static_assert(offsetof(RecordSearchDayRecord, End) == 96, "RecordSearchDayRecord layout");
static_assert(offsetof(RecordSearchDayRecord, ResultForm) == 104, "RecordSearchDayRecord layout");
static_assert(offsetof(RecordSearchDayRecord, ResultCallback) == 112, "RecordSearchDayRecord layout");
static_assert(offsetof(RecordSearchDayRecord, User) == 120, "RecordSearchDayRecord layout");
static_assert(offsetof(RecordSearchDayRecord, ErrorCallback) == 128, "RecordSearchDayRecord layout");
static_assert(offsetof(RecordSearchDayRecord, Count) == 140, "RecordSearchDayRecord layout");

// Month search (KTNetAsyncQueryRecordFileByMonthV1), 408 bytes: the days of
// the month of Begin with recordings of the channels in the mask (of any
// type: the devices this library serves search months without the record
// type and the stream type).
struct RecordSearchMonthRecord
{
    uint32_t ChannelMask[8];        // channel n: bit n % 32 of word n / 32
    uint32_t RecordType;
    uint8_t StreamType;
    uint8_t Reserved37[79];
    TimeRecord Begin;               // the first day of the month, 00:00:00
    TimeRecord End;                 // the last day of the month, 23:59:59
    uint8_t Reserved132[12];
    void *User;
    KTNetRecordDayCallback ResultCallback;
    KTNetRecordSearchErrorCallback ErrorCallback;
    uint8_t Reserved168[240];
};
static_assert(sizeof(RecordSearchMonthRecord) == 408, "RecordSearchMonthRecord size");
static_assert(offsetof(RecordSearchMonthRecord, RecordType) == 32, "RecordSearchMonthRecord layout");
static_assert(offsetof(RecordSearchMonthRecord, StreamType) == 36, "RecordSearchMonthRecord layout");
static_assert(offsetof(RecordSearchMonthRecord, Begin) == 116, "RecordSearchMonthRecord layout");
static_assert(offsetof(RecordSearchMonthRecord, End) == 124, "RecordSearchMonthRecord layout");
static_assert(offsetof(RecordSearchMonthRecord, User) == 144, "RecordSearchMonthRecord layout");
static_assert(offsetof(RecordSearchMonthRecord, ResultCallback) == 152, "RecordSearchMonthRecord layout");
static_assert(offsetof(RecordSearchMonthRecord, ErrorCallback) == 160, "RecordSearchMonthRecord layout");

// Download of one found record file (KTNetStartDownloadByFile), 320 bytes.
// FileRecord and FilePath need to live only during the call.
struct DownloadByFileRecord
{
    uint32_t Channel;               // from 0
    uint8_t StreamType;
    uint8_t Reserved5[3];
    uint32_t FileForm;              // KTNetRecordFileForm
    uint8_t Reserved12[4];
    const void *FileRecord;         // RecordFileRecord or RecordFileRecordEx, as FileForm says
    const char *FilePath;           // a 512-byte buffer: the target file's path
    uint32_t SaveToFile;            // 1
    uint8_t Reserved36[4];
    KTNetDownloadProgressCallback ProgressCallback;
    void *User;                     // user pointer of both callbacks
    int32_t MaxSingleFileSize;      // MB the file may take; 0 or below: no limit
    uint8_t Reserved60[20];
    KTNetDownloadTextCallback TextCallback;
    uint8_t Reserved88[232];
};
static_assert(sizeof(DownloadByFileRecord) == 320, "DownloadByFileRecord size");
static_assert(offsetof(DownloadByFileRecord, StreamType) == 4, "DownloadByFileRecord layout");
static_assert(offsetof(DownloadByFileRecord, FileForm) == 8, "DownloadByFileRecord layout");
static_assert(offsetof(DownloadByFileRecord, FileRecord) == 16, "DownloadByFileRecord layout");
static_assert(offsetof(DownloadByFileRecord, FilePath) == 24, "DownloadByFileRecord layout");
static_assert(offsetof(DownloadByFileRecord, SaveToFile) == 32, "DownloadByFileRecord layout");
static_assert(offsetof(DownloadByFileRecord, ProgressCallback) == 40, "DownloadByFileRecord layout");
static_assert(offsetof(DownloadByFileRecord, User) == 48, "DownloadByFileRecord layout");
static_assert(offsetof(DownloadByFileRecord, MaxSingleFileSize) == 56, "DownloadByFileRecord layout");
static_assert(offsetof(DownloadByFileRecord, TextCallback) == 80, "DownloadByFileRecord layout");

// Download of a time range of a channel (KTNetStartDownloadByTime), 584 bytes.
struct DownloadByTimeRecord
{
    uint32_t Channel;               // from 0
    uint32_t RecordType;            // mask of record types
    uint8_t StreamType;
    uint8_t Reserved9[7];
    TimeRecord Begin;
    TimeRecord End;
    char FilePath[256];             // the target file's path
    uint32_t SaveToFile;            // 1
    uint8_t Reserved292[4];
    uint64_t ExpectedSize;          // bytes the range is expected to hold, 0 unknown
    KTNetDownloadProgressCallback ProgressCallback;
    void *User;
    int32_t MaxSingleFileSize;      // MB the file may take; 0 or below: no limit
    uint8_t Reserved324[20];
    KTNetDownloadTextCallback TextCallback;
    uint8_t Reserved352[232];
};
static_assert(sizeof(DownloadByTimeRecord) == 584, "DownloadByTimeRecord size");
static_assert(offsetof(DownloadByTimeRecord, RecordType) == 4, "DownloadByTimeRecord layout");
static_assert(offsetof(DownloadByTimeRecord, StreamType) == 8, "DownloadByTimeRecord layout");
static_assert(offsetof(DownloadByTimeRecord, Begin) == 16, "DownloadByTimeRecord layout");
static_assert(offsetof(DownloadByTimeRecord, End) == 24, "DownloadByTimeRecord layout");
static_assert(offsetof(DownloadByTimeRecord, FilePath) == 32, "DownloadByTimeRecord layout");
static_assert(offsetof(DownloadByTimeRecord, SaveToFile) == 288, "DownloadByTimeRecord layout");
static_assert(offsetof(DownloadByTimeRecord, ExpectedSize) == 296, "DownloadByTimeRecord layout");
static_assert(offsetof(DownloadByTimeRecord, ProgressCallback) == 304, "DownloadByTimeRecord layout");
static_assert(offsetof(DownloadByTimeRecord, User) == 312, "DownloadByTimeRecord layout");
static_assert(offsetof(DownloadByTimeRecord, MaxSingleFileSize) == 320, "DownloadByTimeRecord layout");
static_assert(offsetof(DownloadByTimeRecord, TextCallback) == 344, "DownloadByTimeRecord layout");

// PTZ, HTTP client and asynchronous JSON parameters

// KTNetPTZControl, 44 bytes: the channel, then fields whose meaning depends on
// the command (the action and speed of a movement, a preset's number and
// time, a tour's list); the library sends them to the device as they stand.
struct PtzControlRecord
{
    int32_t Channel;
    uint8_t Fields[40];
};
static_assert(sizeof(PtzControlRecord) == 44, "PtzControlRecord size");
static_assert(offsetof(PtzControlRecord, Fields) == 4, "PtzControlRecord layout");

// Answer of an HTTP client: the text (NUL-terminated, valid only during the
// call) and the user pointer of the request.
struct HttpClientResponseRecord
{
    const char *Text;
    void *User;
    int32_t HttpCode;       // the device's status code; -1 when there was no HTTP answer
    uint32_t TextLength;    // bytes of Text without the terminator
};
static_assert(sizeof(HttpClientResponseRecord) == 24, "HttpClientResponseRecord size");
static_assert(offsetof(HttpClientResponseRecord, Text) == 0, "HttpClientResponseRecord layout");
static_assert(offsetof(HttpClientResponseRecord, User) == 8, "HttpClientResponseRecord layout");
static_assert(offsetof(HttpClientResponseRecord, HttpCode) == 16, "HttpClientResponseRecord layout");
static_assert(offsetof(HttpClientResponseRecord, TextLength) == 20, "HttpClientResponseRecord layout");

// The response callback: the response record, the HTTP status code (-1: none)
// and the byte count of the body the device sent.
typedef void (*KTNetHttpResponseCallback)(const HttpClientResponseRecord *response, int32_t httpCode,
                                          int64_t bodyLength);

// KTNetStartHttpClient, 296 bytes. The texts are read during the call.
struct HttpClientRecord
{
    const char *Url;                // "http://host[:port]/path[?query]"
    const char *PostData;           // the body of a POST; null: none
    uint8_t Method;                 // 0 GET, 1 POST
    uint8_t Reserved17[7];
    KTNetHttpResponseCallback ResponseCallback;
    void *User;
    uint8_t Reserved40[256];
};
static_assert(sizeof(HttpClientRecord) == 296, "HttpClientRecord size");
static_assert(offsetof(HttpClientRecord, PostData) == 8, "HttpClientRecord layout");
static_assert(offsetof(HttpClientRecord, Method) == 16, "HttpClientRecord layout");
static_assert(offsetof(HttpClientRecord, ResponseCallback) == 24, "HttpClientRecord layout");
static_assert(offsetof(HttpClientRecord, User) == 32, "HttpClientRecord layout");

// The reply of an asynchronous JSON query: the device's text (NUL-terminated,
// valid only during the call), or a failure text when it did not answer.
typedef void (*KTNetAsyncJsonReplyCallback)(const char *reply, void *user);

// KTNetAsyncStartQueryParamJson, 296 bytes.
struct AsyncJsonQueryRecord
{
    int32_t ParamId;
    uint32_t Reserved4;
    const char *Text;
    uint32_t TextLength;
    uint32_t Reserved20;
    KTNetAsyncJsonReplyCallback ReplyCallback;
    void *User;
    uint8_t Flag;
    uint8_t Reserved41[255];
};
static_assert(sizeof(AsyncJsonQueryRecord) == 296, "AsyncJsonQueryRecord size");
static_assert(offsetof(AsyncJsonQueryRecord, Text) == 8, "AsyncJsonQueryRecord layout");
static_assert(offsetof(AsyncJsonQueryRecord, TextLength) == 16, "AsyncJsonQueryRecord layout");
static_assert(offsetof(AsyncJsonQueryRecord, ReplyCallback) == 24, "AsyncJsonQueryRecord layout");
static_assert(offsetof(AsyncJsonQueryRecord, User) == 32, "AsyncJsonQueryRecord layout");
static_assert(offsetof(AsyncJsonQueryRecord, Flag) == 40, "AsyncJsonQueryRecord layout");

// Two-way talk
// Received audio of a talk: one talk audio frame of the device (a 16-byte
// header naming format and rate, then the coded bytes), valid during the call.
typedef void (*KTNetDualtalkAudioCallback)(const uint8_t *data, uint32_t length, void *user);
// Status of a talk: 350 when the device ended it or the link to it was lost.
typedef void (*KTNetDualtalkStatusCallback)(int32_t code, void *user);
// A text the device sends during a talk (NUL-terminated JSON), valid during the call.
typedef void (*KTNetDualtalkTextCallback)(const char *text, void *user);

// Talk request (KTNetStartDualtalk), 72 bytes; the library copies it.
struct DualtalkRecord
{
    KTNetDualtalkAudioCallback AudioCallback;
    void *User;                 // user pointer of the three callbacks
    uint8_t Reserved16[8];      // 0
    uint32_t Reserved24;        // 0
    uint8_t ModeA;              // 1: half or full duplex; 0: old mode or analogue audio
    uint8_t FullDuplex;
    uint8_t AnalogueAudio;
    uint8_t Reserved31;
    uint32_t Channel;           // from 0
    uint32_t Reserved36;
    KTNetDualtalkStatusCallback StatusCallback;
    KTNetDualtalkTextCallback TextCallback;
    uint8_t Reserved56[16];
};
static_assert(sizeof(DualtalkRecord) == 72, "DualtalkRecord size");
static_assert(offsetof(DualtalkRecord, User) == 8, "DualtalkRecord layout");
static_assert(offsetof(DualtalkRecord, Reserved16) == 16, "DualtalkRecord layout");
static_assert(offsetof(DualtalkRecord, Reserved24) == 24, "DualtalkRecord layout");
static_assert(offsetof(DualtalkRecord, ModeA) == 28, "DualtalkRecord layout");
static_assert(offsetof(DualtalkRecord, FullDuplex) == 29, "DualtalkRecord layout");
static_assert(offsetof(DualtalkRecord, AnalogueAudio) == 30, "DualtalkRecord layout");
static_assert(offsetof(DualtalkRecord, Channel) == 32, "DualtalkRecord layout");
static_assert(offsetof(DualtalkRecord, Reserved36) == 36, "DualtalkRecord layout");
static_assert(offsetof(DualtalkRecord, StatusCallback) == 40, "DualtalkRecord layout");
static_assert(offsetof(DualtalkRecord, TextCallback) == 48, "DualtalkRecord layout");
static_assert(offsetof(DualtalkRecord, Reserved56) == 56, "DualtalkRecord layout");

// Firmware from a file and record file conversion

// Codes of a firmware upgrade's progress callback.
enum KTNetUpgradeCode : int32_t
{
    KTNET_UPGRADE_CLOSED = 390,         // ended early: the link was lost or the device ended the session
    KTNET_UPGRADE_DONE = 391,           // the device took the firmware; it restarts now
    KTNET_UPGRADE_READ_ERROR = 392,     // the firmware file could not be read
    KTNET_UPGRADE_INVALID_FILE = 393,   // the device refused the file (empty, too large, broken)
    KTNET_UPGRADE_PERCENT = 394,        // the device's progress: percent in the value
    KTNET_UPGRADE_VERSION_ERROR = 395,
    KTNET_UPGRADE_RUNNING = 396,        // the device accepted the upload; its steps follow
    KTNET_UPGRADE_VERSION_SAME = 397,
    KTNET_UPGRADE_LANGUAGE_ERROR = 398,
    KTNET_UPGRADE_USER_INTERFACE = 399,
    KTNET_UPGRADE_CAMERA = 402,         // a camera behind the device: the value is a KTNetUpgradeCameraRecord's address
    KTNET_UPGRADE_WRITE_FLASH = 764
};

// File types of a firmware upgrade (RemoteUpgradeRecord::FileType).
enum KTNetUpgradeFileType : int32_t
{
    KTNET_UPGRADE_FILE_NORMAL = 3,
    KTNET_UPGRADE_FILE_BRAND003_IPC = 4,    // cameras behind a recorder, named by the channel bits
    KTNET_UPGRADE_FILE_QUILLON_IPC = 5,     // the same
    KTNET_UPGRADE_FILE_98D = 6,
    KTNET_UPGRADE_FILE_VWT3 = 7
};

// Progress of a firmware upgrade (code, value, user): the value is the
// percent for KTNET_UPGRADE_PERCENT and the address of a
// KTNetUpgradeCameraRecord, valid during the call only, for
// KTNET_UPGRADE_CAMERA; 0 otherwise.
typedef void (*KTNetUpgradeCallback)(int32_t code, int64_t value, void *user);

// The state of one camera's upgrade behind a recorder, 12 bytes.
struct KTNetUpgradeCameraRecord
{
    uint8_t Reserved0[4];
    int32_t Channel;                // from 0
    uint8_t State;                  // 0 in progress, 1 done, 254 error, 255 failed
    int8_t Percent;                 // with state 0
    uint8_t Reserved10[2];
};
static_assert(sizeof(KTNetUpgradeCameraRecord) == 12, "KTNetUpgradeCameraRecord size");
static_assert(offsetof(KTNetUpgradeCameraRecord, Channel) == 4, "KTNetUpgradeCameraRecord layout");
static_assert(offsetof(KTNetUpgradeCameraRecord, State) == 8, "KTNetUpgradeCameraRecord layout");
static_assert(offsetof(KTNetUpgradeCameraRecord, Percent) == 9, "KTNetUpgradeCameraRecord layout");

// Highest channel the channel bits of an upgrade can name.
enum { KTNET_UPGRADE_MAX_CHANNEL = 543 };

// A firmware upgrade from a file (KTNetStartRemoteUpgradeEx), 104 bytes.
// FileName needs to live only during the call.
struct RemoteUpgradeRecord
{
    const char *FileName;           // path of the firmware file
    KTNetUpgradeCallback ProgressCallback;
    void *User;
    int32_t FileType;               // KTNetUpgradeFileType
    uint32_t ChannelBits;           // bit n: channel n, for channels 0 to 31
    int32_t SleepTime;
    // Channels from 32 on: channel n is bit n % 32 of ChannelWords[n / 32];
    // ChannelWords[0] stays 0.
    uint32_t ChannelWords[17];
};
static_assert(sizeof(RemoteUpgradeRecord) == 104, "RemoteUpgradeRecord size");
static_assert(offsetof(RemoteUpgradeRecord, ProgressCallback) == 8, "RemoteUpgradeRecord layout");
static_assert(offsetof(RemoteUpgradeRecord, User) == 16, "RemoteUpgradeRecord layout");
static_assert(offsetof(RemoteUpgradeRecord, FileType) == 24, "RemoteUpgradeRecord layout");
static_assert(offsetof(RemoteUpgradeRecord, ChannelBits) == 28, "RemoteUpgradeRecord layout");
static_assert(offsetof(RemoteUpgradeRecord, SleepTime) == 32, "RemoteUpgradeRecord layout");
static_assert(offsetof(RemoteUpgradeRecord, ChannelWords) == 36, "RemoteUpgradeRecord layout");

// Face alarm reports and face parameters
// Face channels of a login (KTNetStartAlarmRequestInfo, KTNetStartAlarmParamInfo).

// A face report of the device: its bytes, their count and the report's 2-byte
// head (byte 0 the report kind, byte 1 its version). Valid only during the call.
typedef void (*KTNetAlarmReportCallback)(const uint8_t *data, uint32_t length, const uint8_t *head, void *user);
// A message of the device on a face parameter channel: its bytes and their
// count; last is 1 (every message comes whole, in one call).
typedef void (*KTNetAlarmParamDataCallback)(const uint8_t *data, uint32_t length, void *user, int32_t last);
// The state of a face channel: 1 open (again), 2 failed or lost.
typedef void (*KTNetAlarmStatusCallback)(int32_t code, void *user);

// Face channel request, 280 bytes. The library copies it.
struct AlarmSessionRecord
{
    union {
        KTNetAlarmReportCallback ReportCallback;    // KTNetStartAlarmRequestInfo
        KTNetAlarmParamDataCallback DataCallback;   // KTNetStartAlarmParamInfo
    };
    KTNetAlarmStatusCallback StatusCallback;
    void *User;             // user pointer of the callbacks
    uint8_t Reserved24[256];
};
static_assert(sizeof(AlarmSessionRecord) == 280, "AlarmSessionRecord size");
static_assert(offsetof(AlarmSessionRecord, ReportCallback) == 0, "AlarmSessionRecord layout");
static_assert(offsetof(AlarmSessionRecord, DataCallback) == 0, "AlarmSessionRecord layout");
static_assert(offsetof(AlarmSessionRecord, StatusCallback) == 8, "AlarmSessionRecord layout");
static_assert(offsetof(AlarmSessionRecord, User) == 16, "AlarmSessionRecord layout");
static_assert(offsetof(AlarmSessionRecord, Reserved24) == 24, "AlarmSessionRecord layout");

// A JSON message for a face parameter channel (KTNetSendAlarmParamJson), 272
// bytes. The text is read during the call.
struct AlarmParamMessageRecord
{
    const char *Json;
    uint32_t Length;        // bytes of Json, without a NUL
    uint8_t Reserved12[260];
};
static_assert(sizeof(AlarmParamMessageRecord) == 272, "AlarmParamMessageRecord size");
static_assert(offsetof(AlarmParamMessageRecord, Json) == 0, "AlarmParamMessageRecord layout");
static_assert(offsetof(AlarmParamMessageRecord, Length) == 8, "AlarmParamMessageRecord layout");
static_assert(offsetof(AlarmParamMessageRecord, Reserved12) == 12, "AlarmParamMessageRecord layout");

// Remote tests
// The result of a remote test (KTNetRemoteTest, KTNetRemoteTestEx,
// KTNetRemoteTestStopEx): the test type, the device's reply record (valid only
// during the call) and its length; a null reply when the test ended without
// one. The return value is the receiver's own (1 used, 0 dropped).
typedef int32_t (*KTNetRemoteTestCallback)(int32_t testType, const uint8_t *reply, uint32_t length,
                                            void *user);

// A remote test or command (KTNetRemoteTest, KTNetRemoteTestEx,
// KTNetRemoteTestStopEx), 48 bytes. Param needs to live only during the call.
struct KTNetRemoteTestRequest
{
    uint16_t TestType;
    uint8_t Reserved2[6];
    const void *Param;                  // the test's parameter record, or null
    uint32_t ParamSize;                 // its bytes; 0 when there is none
    uint8_t Reserved20[4];
    void *User;                         // user pointer of the result callback
    KTNetRemoteTestCallback ResultCallback; // null: the result is not delivered
    uint32_t TimeoutMs;                 // 0: the login's reply time-out
    uint8_t Reserved44[4];
};
static_assert(sizeof(KTNetRemoteTestRequest) == 48, "KTNetRemoteTestRequest size");
static_assert(offsetof(KTNetRemoteTestRequest, Param) == 8, "KTNetRemoteTestRequest layout");
static_assert(offsetof(KTNetRemoteTestRequest, ParamSize) == 16, "KTNetRemoteTestRequest layout");
static_assert(offsetof(KTNetRemoteTestRequest, User) == 24, "KTNetRemoteTestRequest layout");
static_assert(offsetof(KTNetRemoteTestRequest, ResultCallback) == 32, "KTNetRemoteTestRequest layout");
static_assert(offsetof(KTNetRemoteTestRequest, TimeoutMs) == 40, "KTNetRemoteTestRequest layout");

// LAN search, network change and tunnels

// One device found by a LAN search (KTNetSearchDev, KTNetSearchDevPoint2Point),
// 0x163 bytes, packed. Texts are NUL-terminated within their width.
struct __attribute__((packed)) LanSearchDeviceRecord
{
    char Ip[0x34];
    char Netmask[16];                   // 0x34
    char Gateway[16];                   // 0x44
    char Dns1[16];                      // 0x54
    char Dns2[16];                      // 0x64
    uint32_t MediaPort;                 // 0x74
    uint32_t WebPort;                   // 0x78
    int32_t NetworkMode;                // 0x7C: 0 DHCP, 1 PPPoE, 2 static
    char DeviceType[28];                // 0x80: the model
    uint64_t DeviceTypeUll;             // 0x9C
    char DeviceVersion[40];             // 0xA4: the firmware
    char DeviceName[36];                // 0xCC
    char MacAddr[36];                   // 0xF0
    uint32_t ChannelNumber;             // 0x114
    uint8_t Reserved118[2];
    char P2pId[72];                     // 0x11A
    int8_t AnalogChannelNumber;         // 0x162
};
static_assert(sizeof(LanSearchDeviceRecord) == 0x163, "LanSearchDeviceRecord size");
static_assert(offsetof(LanSearchDeviceRecord, Netmask) == 0x34, "LanSearchDeviceRecord layout");
static_assert(offsetof(LanSearchDeviceRecord, Gateway) == 0x44, "LanSearchDeviceRecord layout");
static_assert(offsetof(LanSearchDeviceRecord, Dns1) == 0x54, "LanSearchDeviceRecord layout");
static_assert(offsetof(LanSearchDeviceRecord, Dns2) == 0x64, "LanSearchDeviceRecord layout");
static_assert(offsetof(LanSearchDeviceRecord, MediaPort) == 0x74, "LanSearchDeviceRecord layout");
static_assert(offsetof(LanSearchDeviceRecord, WebPort) == 0x78, "LanSearchDeviceRecord layout");
static_assert(offsetof(LanSearchDeviceRecord, NetworkMode) == 0x7C, "LanSearchDeviceRecord layout");
static_assert(offsetof(LanSearchDeviceRecord, DeviceType) == 0x80, "LanSearchDeviceRecord layout");
static_assert(offsetof(LanSearchDeviceRecord, DeviceTypeUll) == 0x9C, "LanSearchDeviceRecord layout");
static_assert(offsetof(LanSearchDeviceRecord, DeviceVersion) == 0xA4, "LanSearchDeviceRecord layout");
static_assert(offsetof(LanSearchDeviceRecord, DeviceName) == 0xCC, "LanSearchDeviceRecord layout");
static_assert(offsetof(LanSearchDeviceRecord, MacAddr) == 0xF0, "LanSearchDeviceRecord layout");
static_assert(offsetof(LanSearchDeviceRecord, ChannelNumber) == 0x114, "LanSearchDeviceRecord layout");
static_assert(offsetof(LanSearchDeviceRecord, P2pId) == 0x11A, "LanSearchDeviceRecord layout");
static_assert(offsetof(LanSearchDeviceRecord, AnalogChannelNumber) == 0x162, "LanSearchDeviceRecord layout");

// A search's report: each device found (record, its size), then once a null
// record when the search has ended. Returns 1.
typedef int32_t (*KTNetSearchDevCallback)(const LanSearchDeviceRecord *device, void *user, int32_t size,
                                          int32_t reserved);

// Search of the whole segment (KTNetSearchDev), 24 bytes.
struct LanSearchRecord
{
    KTNetSearchDevCallback Callback;
    void *User;
    uint8_t OemType;
    uint8_t Reserved17[7];
};
static_assert(sizeof(LanSearchRecord) == 24, "LanSearchRecord size");
static_assert(offsetof(LanSearchRecord, User) == 8, "LanSearchRecord layout");
static_assert(offsetof(LanSearchRecord, OemType) == 16, "LanSearchRecord layout");

// Search of an address range, each address asked directly
// (KTNetSearchDevPoint2Point), 408 bytes. The addresses need not end in a NUL.
struct LanSearchRangeRecord
{
    KTNetSearchDevCallback Callback;
    void *User;
    uint8_t OemType;
    uint8_t Reserved17[3];
    char StartIp[64];                   // 20
    char StopIp[64];                    // 84
    uint8_t Reserved148[260];
};
static_assert(sizeof(LanSearchRangeRecord) == 408, "LanSearchRangeRecord size");
static_assert(offsetof(LanSearchRangeRecord, OemType) == 16, "LanSearchRangeRecord layout");
static_assert(offsetof(LanSearchRangeRecord, StartIp) == 20, "LanSearchRangeRecord layout");
static_assert(offsetof(LanSearchRangeRecord, StopIp) == 84, "LanSearchRangeRecord layout");

// New network settings of a found device (KTNetSetNewDevInfoEx), 744 bytes.
// Addresses are four bytes in written order (192.168.1.10: 192, 168, 1, 10).
struct NewDevInfoRecord
{
    char Header[16];                    // "12"
    char UserName[64];                  // 16
    char Password[64];                  // 80
    uint8_t CurrentIp[4];               // 144
    uint8_t NewIp[4];                   // 148
    uint8_t Netmask[4];                 // 152
    uint8_t Gateway[4];                 // 156
    uint8_t Dns1[4];                    // 160
    uint8_t Dns2[4];                    // 164
    char MacAddr[40];                   // 168
    uint64_t DeviceType;                // 208
    int32_t MediaPort;                  // 216
    int32_t WebPort;                    // 220
    uint8_t NetworkMode;                // 224: 0 DHCP, 1 PPPoE, 2 static
    uint8_t Flag225;                    // 1
    uint8_t Reserved226;
    uint8_t PointToPoint;               // 227: the device is addressed at CurrentIp directly
    uint8_t Reserved228[516];
};
static_assert(sizeof(NewDevInfoRecord) == 744, "NewDevInfoRecord size");
static_assert(offsetof(NewDevInfoRecord, UserName) == 16, "NewDevInfoRecord layout");
static_assert(offsetof(NewDevInfoRecord, Password) == 80, "NewDevInfoRecord layout");
static_assert(offsetof(NewDevInfoRecord, CurrentIp) == 144, "NewDevInfoRecord layout");
static_assert(offsetof(NewDevInfoRecord, Dns2) == 164, "NewDevInfoRecord layout");
static_assert(offsetof(NewDevInfoRecord, MacAddr) == 168, "NewDevInfoRecord layout");
static_assert(offsetof(NewDevInfoRecord, DeviceType) == 208, "NewDevInfoRecord layout");
static_assert(offsetof(NewDevInfoRecord, MediaPort) == 216, "NewDevInfoRecord layout");
static_assert(offsetof(NewDevInfoRecord, WebPort) == 220, "NewDevInfoRecord layout");
static_assert(offsetof(NewDevInfoRecord, NetworkMode) == 224, "NewDevInfoRecord layout");
static_assert(offsetof(NewDevInfoRecord, Flag225) == 225, "NewDevInfoRecord layout");
static_assert(offsetof(NewDevInfoRecord, PointToPoint) == 227, "NewDevInfoRecord layout");

// The state of a P2P tunnel, 24 bytes: 0 connecting, 2 closed, 101 open with
// the local port that reaches the device.
struct P2PTunnelStateRecord
{
    int32_t State;
    int32_t Port;
    uint8_t Reserved8[8];
    void *User;                         // 16
};
static_assert(sizeof(P2PTunnelStateRecord) == 24, "P2PTunnelStateRecord size");
static_assert(offsetof(P2PTunnelStateRecord, Port) == 4, "P2PTunnelStateRecord layout");
static_assert(offsetof(P2PTunnelStateRecord, User) == 16, "P2PTunnelStateRecord layout");

typedef void (*KTNetTunnelStateCallback)(const P2PTunnelStateRecord *state);

// A P2P tunnel's request (KTNetStartP2PTunnel), 296 bytes. The texts live only
// during the call.
struct P2PTunnelRecord
{
    const char *Address;                // "ip or id": an address, or a P2P id
    int32_t MediaPort;                  // 8
    uint32_t P2PType;                   // 12: 0 "ip" and 23 "ddns" are addresses
    const char *DdnsServer;             // 16: null when none
    KTNetTunnelStateCallback StateCallback; // 24
    void *User;                         // 32
    uint8_t Reserved40[256];
};
static_assert(sizeof(P2PTunnelRecord) == 296, "P2PTunnelRecord size");
static_assert(offsetof(P2PTunnelRecord, MediaPort) == 8, "P2PTunnelRecord layout");
static_assert(offsetof(P2PTunnelRecord, P2PType) == 12, "P2PTunnelRecord layout");
static_assert(offsetof(P2PTunnelRecord, DdnsServer) == 16, "P2PTunnelRecord layout");
static_assert(offsetof(P2PTunnelRecord, StateCallback) == 24, "P2PTunnelRecord layout");
static_assert(offsetof(P2PTunnelRecord, User) == 32, "P2PTunnelRecord layout");

} // extern "C"

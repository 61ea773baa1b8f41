#pragma once

// Records of the platform access, FTP upload, GB/T 28181 platform, HTTP alarm,
// 802.1X and sensor-name pages, as the network library exchanges them
// (little-endian, packed). Texts are fixed-width and NUL-padded; a text of the
// full width has no NUL.

#include <cstddef>
#include <cstdint>

// Registration with an electricity-grid video platform (709).
struct EPlatformRecord
{
    uint32_t StructSize;
    char deviceName[128];
    uint8_t reserved132[32];
    char passwd[64];
    char deviceId[32];
    char channelId[2048];
    uint8_t platformIp[4];
    uint8_t reserved2312[12];
    char platformId[32];
    char scenesId[32];
    int32_t sipPort;
    int32_t rtspPort;
    uint8_t expire;
    uint8_t reserved2397;
    int16_t remotePort;
};
static_assert(sizeof(EPlatformRecord) == 2400, "EPlatformRecord size");
static_assert(offsetof(EPlatformRecord, passwd) == 164, "EPlatformRecord layout");
static_assert(offsetof(EPlatformRecord, channelId) == 260, "EPlatformRecord layout");
static_assert(offsetof(EPlatformRecord, platformIp) == 2308, "EPlatformRecord layout");
static_assert(offsetof(EPlatformRecord, platformId) == 2324, "EPlatformRecord layout");
static_assert(offsetof(EPlatformRecord, sipPort) == 2388, "EPlatformRecord layout");
static_assert(offsetof(EPlatformRecord, expire) == 2396, "EPlatformRecord layout");
static_assert(offsetof(EPlatformRecord, remotePort) == 2398, "EPlatformRecord layout");

// FTP upload settings of the device (549).
struct FtpDeviceRecord
{
    uint32_t StructSize;
    char FtpIpAddr[16];
    char FtpLoginName[64];
    char FtpLoginPwd[64];
    uint32_t FtpPort;
    uint8_t UseFtp;
    uint8_t VideoSwitch;
    uint8_t reserved154;
    uint8_t useFtpIpAddr2;
    uint32_t SendFileSize;
    char FilePath[96];
    uint8_t reserved256[32];
    char FtpServer2[64];
    char FtpIpAddr2[64];
    char CertPem[4096];
    char CertPwd[64];
    char PrivateKey[4096];
    char PrivateKeyPwd[64];
    uint8_t EncMode;
    uint8_t PicResolution;
    uint8_t PicQulity;
    uint8_t VideoStreamType;
    uint8_t EnNormalVideo;
    uint8_t MaxPackInterval;
    uint8_t NormalVideoSwitch[32];
    uint8_t VideoFormat;
    uint8_t FileMode;
    char FileName[16];
    uint8_t PhotoSize;
    uint8_t reserved8793[7];
};
static_assert(sizeof(FtpDeviceRecord) == 8800, "FtpDeviceRecord size");
static_assert(offsetof(FtpDeviceRecord, FtpPort) == 148, "FtpDeviceRecord layout");
static_assert(offsetof(FtpDeviceRecord, SendFileSize) == 156, "FtpDeviceRecord layout");
static_assert(offsetof(FtpDeviceRecord, FtpServer2) == 288, "FtpDeviceRecord layout");
static_assert(offsetof(FtpDeviceRecord, CertPem) == 416, "FtpDeviceRecord layout");
static_assert(offsetof(FtpDeviceRecord, PrivateKey) == 4576, "FtpDeviceRecord layout");
static_assert(offsetof(FtpDeviceRecord, EncMode) == 8736, "FtpDeviceRecord layout");
static_assert(offsetof(FtpDeviceRecord, NormalVideoSwitch) == 8742, "FtpDeviceRecord layout");
static_assert(offsetof(FtpDeviceRecord, VideoFormat) == 8774, "FtpDeviceRecord layout");
static_assert(offsetof(FtpDeviceRecord, FileName) == 8776, "FtpDeviceRecord layout");
static_assert(offsetof(FtpDeviceRecord, PhotoSize) == 8792, "FtpDeviceRecord layout");

// Its one channel record: the request type mask.
struct FtpChannelRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    uint8_t reserved8;
    uint8_t ReqTypeMask;
    uint8_t reserved10[2];
};
static_assert(sizeof(FtpChannelRecord) == 12, "FtpChannelRecord size");
static_assert(offsetof(FtpChannelRecord, ReqTypeMask) == 9, "FtpChannelRecord layout");

// Registration with a GB/T 28181 video platform (722).
struct Gb28181Record
{
    uint32_t StructSize;
    uint32_t serverPort;
    char serverIp[32];
    char serverId[64];
    char deviceId[64];
    char channelIds[64][64];
    char pwd[32];
    char alarmId[32];
    uint8_t enableFlag;
    uint8_t transProtocol;
    uint8_t reserved4330[2];
    uint32_t localPort;
    uint8_t reserved4336[12];
};
static_assert(sizeof(Gb28181Record) == 4348, "Gb28181Record size");
static_assert(offsetof(Gb28181Record, channelIds) == 168, "Gb28181Record layout");
static_assert(offsetof(Gb28181Record, pwd) == 4264, "Gb28181Record layout");
static_assert(offsetof(Gb28181Record, enableFlag) == 4328, "Gb28181Record layout");
static_assert(offsetof(Gb28181Record, localPort) == 4332, "Gb28181Record layout");

// One of the nine alarm entries of the HTTP alarm posting record.
struct HttpAlarmEntry
{
    int8_t AlarmType;
    int8_t PostAlarmTime;
    int8_t IntervalTime;
    int8_t AlarmEnable;
    uint8_t reserved4[4];
    char MessageInfo[80];
};
static_assert(sizeof(HttpAlarmEntry) == 88, "HttpAlarmEntry size");

// HTTP alarm posting (804).
struct HttpSetRecord
{
    uint32_t StructSize;
    int8_t Switch;
    int8_t CurAlarmType;
    uint8_t reserved6[6];
    char c2Name[32];
    char c2URL[128];
    char UserName[32];
    char Password[32];
    HttpAlarmEntry data[9];
};
static_assert(sizeof(HttpSetRecord) == 1028, "HttpSetRecord size");
static_assert(offsetof(HttpSetRecord, c2Name) == 12, "HttpSetRecord layout");
static_assert(offsetof(HttpSetRecord, Password) == 204, "HttpSetRecord layout");
static_assert(offsetof(HttpSetRecord, data) == 236, "HttpSetRecord layout");

// IEEE 802.1X network access (819).
struct IeeexRecord
{
    uint32_t StructSize;
    uint8_t Ieee8021xSwitch;
    uint8_t reserved5[31];
    uint32_t EapolVersion;
    char EapId[32];
    char Password[32];
};
static_assert(sizeof(IeeexRecord) == 104, "IeeexRecord size");
static_assert(offsetof(IeeexRecord, EapolVersion) == 36, "IeeexRecord layout");
static_assert(offsetof(IeeexRecord, Password) == 72, "IeeexRecord layout");

// Names and dispatch flags of the 16 alarm sensors (818).
struct IoAlarmManageRecord
{
    uint32_t StructSize;
    uint32_t DispatchedFlag;
    uint8_t reserved8[8];
    uint8_t ChangeDispatched[16];
    char SensorName[16][64];
};
static_assert(sizeof(IoAlarmManageRecord) == 1056, "IoAlarmManageRecord size");
static_assert(offsetof(IoAlarmManageRecord, ChangeDispatched) == 16, "IoAlarmManageRecord layout");
static_assert(offsetof(IoAlarmManageRecord, SensorName) == 32, "IoAlarmManageRecord layout");

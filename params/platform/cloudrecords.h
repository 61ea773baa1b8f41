#pragma once

// Records of the cloud storage, push, wireless, switch and stream protocol
// pages, as the network library exchanges them (little-endian, packed). Texts
// are fixed-width and NUL-padded; a text of the full width has no NUL.

#include <cstddef>
#include <cstdint>

// The cloud storage account and its upload triggers (563).
struct CloudStorageRecord
{
    uint32_t StructSize;
    char key_0[64];
    char key_1[64];
    uint8_t reserved132[64];
    char secret_0[64];
    char secret_1[64];
    uint8_t reserved324[64];
    uint8_t Enable;
    uint8_t CloudType;
    uint8_t TimeTrigger;
    uint8_t MotionEnable;
    char DriveName[32];
    uint32_t Channel;
    char FTPPATH[36];
    uint32_t Channel_EX[8];
};
static_assert(sizeof(CloudStorageRecord) == 496, "CloudStorageRecord size");
static_assert(offsetof(CloudStorageRecord, key_1) == 68 && offsetof(CloudStorageRecord, secret_0) == 196
                  && offsetof(CloudStorageRecord, secret_1) == 260 && offsetof(CloudStorageRecord, Enable) == 388
                  && offsetof(CloudStorageRecord, DriveName) == 392 && offsetof(CloudStorageRecord, Channel) == 424
                  && offsetof(CloudStorageRecord, FTPPATH) == 428 && offsetof(CloudStorageRecord, Channel_EX) == 464,
              "CloudStorageRecord layout");

// The e-mail account the cloud storage sends through (564).
struct CloudEmailRecord
{
    uint32_t StructSize;
    char SMTP[36];
    char SendEmail[36];
    char SendEmailPW[36];
    char RecvEmail[36];
    uint8_t reserved148[72];
    uint32_t Port;
    uint8_t SSLSwitch;
    uint8_t EmailSwitch;
    uint8_t reserved226[14];
};
static_assert(sizeof(CloudEmailRecord) == 240, "CloudEmailRecord size");
static_assert(offsetof(CloudEmailRecord, SendEmail) == 40 && offsetof(CloudEmailRecord, SendEmailPW) == 76
                  && offsetof(CloudEmailRecord, RecvEmail) == 112 && offsetof(CloudEmailRecord, Port) == 220
                  && offsetof(CloudEmailRecord, SSLSwitch) == 224 && offsetof(CloudEmailRecord, EmailSwitch) == 225,
              "CloudEmailRecord layout");

// The common block of brand 006's cloud storage (805).
struct Brand006CloudCommonRecord
{
    uint32_t StructSize;
    uint8_t CloudType;
    char Dropboxtoken[128];
    uint8_t cloudEnable;
    uint8_t HttpsEnable;
    uint8_t SupportVideo;
    uint8_t MaxChnRecNum;
    uint8_t CloudOverwrite;
    uint8_t CloudStatus;
    uint8_t IntervalTime;
    uint8_t VideoType;
    uint8_t reserved141[23];
    uint32_t ChnRecordEnable[8];
};
static_assert(sizeof(Brand006CloudCommonRecord) == 196, "Brand006CloudCommonRecord size");
static_assert(offsetof(Brand006CloudCommonRecord, Dropboxtoken) == 5
                  && offsetof(Brand006CloudCommonRecord, cloudEnable) == 133
                  && offsetof(Brand006CloudCommonRecord, VideoType) == 140
                  && offsetof(Brand006CloudCommonRecord, ChnRecordEnable) == 164,
              "Brand006CloudCommonRecord layout");

// One channel's upload of brand 006's cloud storage (805).
struct Brand006CloudChannelRecord
{
    uint32_t StructSize;
    uint32_t ChannelMask[8];
    char DriveName[64];
    uint8_t MotionEnable;
    uint8_t VideoBKFormat;
    uint8_t StreamType;
    uint8_t RecordTime;
    uint8_t MotionRecordEnable;
    uint8_t IoAlamRecordEnable;
    uint8_t PirRecordEnable;
    uint8_t IntelRecordEnable;
    uint8_t reserved108[56];
};
static_assert(sizeof(Brand006CloudChannelRecord) == 164, "Brand006CloudChannelRecord size");
static_assert(offsetof(Brand006CloudChannelRecord, DriveName) == 36
                  && offsetof(Brand006CloudChannelRecord, MotionEnable) == 100
                  && offsetof(Brand006CloudChannelRecord, IntelRecordEnable) == 107,
              "Brand006CloudChannelRecord layout");

// A push receiver's registration (596), built for one write.
struct PushRecord
{
    uint32_t StructSize;
    int32_t msgType;
    int32_t deviceType;
    int32_t pushFlag;
    int32_t pushType;
    int32_t status;
    uint8_t reserved24[8];
    char deviceToken[256];
    char channelId[256];
    char apiKey[256];
    char secretKey[256];
    char deviceName[256];
    char phoneName[256];
    char phoneType[256];
};
static_assert(sizeof(PushRecord) == 1824, "PushRecord size");
static_assert(offsetof(PushRecord, status) == 20 && offsetof(PushRecord, deviceToken) == 32
                  && offsetof(PushRecord, secretKey) == 800 && offsetof(PushRecord, phoneType) == 1568,
              "PushRecord layout");

// The events the device pushes (728), built for each read and write.
struct PushSubscriptionRecord
{
    uint32_t StructSize;
    uint8_t reserved4[6];
    uint8_t intellect;
    uint8_t hddPush;
    uint32_t hddPushSub;
    uint8_t reserved16[60];
    int32_t motionAlarm[8];
    int32_t pirAlarm[8];
    int32_t videoLoss[8];
    int32_t ioAlarm[8];
    int32_t lowPower[8];
    int32_t smartAlarm[8];
    uint8_t reserved268[352];
};
static_assert(sizeof(PushSubscriptionRecord) == 620, "PushSubscriptionRecord size");
static_assert(offsetof(PushSubscriptionRecord, intellect) == 10 && offsetof(PushSubscriptionRecord, hddPushSub) == 12
                  && offsetof(PushSubscriptionRecord, motionAlarm) == 76
                  && offsetof(PushSubscriptionRecord, smartAlarm) == 236,
              "PushSubscriptionRecord layout");

// The wireless channel and region (717).
struct Brand006WifiRecord
{
    uint32_t StructSize;
    uint32_t channel;
    uint8_t reserved8[8];
    uint8_t region;
    char wifiVersion[39];
};
static_assert(sizeof(Brand006WifiRecord) == 56, "Brand006WifiRecord size");
static_assert(offsetof(Brand006WifiRecord, region) == 16 && offsetof(Brand006WifiRecord, wifiVersion) == 17,
              "Brand006WifiRecord layout");

// The recorder's built-in network switch (713).
struct SwitchRecord
{
    uint32_t StructSize;
    uint8_t IPAddr[4];
    uint8_t NetMask[4];
    uint8_t GateWay[4];
    uint8_t TransmissionMode[16];
    uint8_t SwitchMode;
    uint8_t reserved33[15];
};
static_assert(sizeof(SwitchRecord) == 48, "SwitchRecord size");
static_assert(offsetof(SwitchRecord, GateWay) == 12 && offsetof(SwitchRecord, TransmissionMode) == 16
                  && offsetof(SwitchRecord, SwitchMode) == 32,
              "SwitchRecord layout");

// One channel's stream source protocol (589).
struct ProtocolRecord
{
    uint32_t StructSize;
    uint32_t ProtocolMask;
    uint8_t EnableSubStream;
    uint8_t reserved9[3];
    char ProtocolName[16];
    uint32_t MainPort;
    uint8_t MainType;
    uint8_t MainTransmisson;
    uint8_t reserved34[2];
    char MainSourcePath[120];
    uint32_t SubPort;
    uint8_t SubType;
    uint8_t SubTransmisson;
    uint8_t reserved162[2];
    char SubSourcePath[120];
};
static_assert(sizeof(ProtocolRecord) == 284, "ProtocolRecord size");
static_assert(offsetof(ProtocolRecord, ProtocolName) == 12 && offsetof(ProtocolRecord, MainPort) == 28
                  && offsetof(ProtocolRecord, MainSourcePath) == 36 && offsetof(ProtocolRecord, SubPort) == 156
                  && offsetof(ProtocolRecord, SubSourcePath) == 164,
              "ProtocolRecord layout");

#pragma once

// Channel records of the intelligent analysis pages (face detection 706,
// goods lost 568, human detection 705, intrusion detection 725, snapshot
// tuning 826), exactly as KTNet64 exchanges them: little-endian, packed by
// natural alignment, each led by its own size and the channel word.

#include "params/alarm/alarmrecords.h"

#include <cstddef>
#include <cstdint>

// A rule rectangle, or a rule line by its two end points.
struct AnalysisRect
{
    int16_t x1;
    int16_t y1;
    int16_t x2;
    int16_t y2;
};
static_assert(sizeof(AnalysisRect) == 8, "AnalysisRect size");

// Bytes 8 to 23 of the analysis alarm records: what the device does on an alarm.
struct AnalysisLinkage
{
    uint8_t ChnSwitch;
    uint8_t BuzzerMooTime;
    uint8_t AlarmOutTime;
    uint8_t RecordDelayTime;
    uint8_t AlarmOutManager[4];
    uint32_t RecordChannel;
    uint8_t Record;
    uint8_t ShowMessage;
    uint8_t SendEmail;
    uint8_t FullScreen;
};
static_assert(sizeof(AnalysisLinkage) == 16, "AnalysisLinkage size");
static_assert(offsetof(AnalysisLinkage, AlarmOutManager) == 4, "AnalysisLinkage layout");
static_assert(offsetof(AnalysisLinkage, RecordChannel) == 8, "AnalysisLinkage layout");
static_assert(offsetof(AnalysisLinkage, FullScreen) == 15, "AnalysisLinkage layout");

// Face detection of a channel (parameter 706, and the named default sets
// read in its place), 440 bytes. Bytes 0 to 422 and the snapshot size and
// count are laid out as in the human detection record.
struct FaceDetectionRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    AnalysisLinkage linkage;
    uint8_t RuleSwitch;
    uint8_t RuleScene;
    uint8_t Sensitive;
    uint8_t RuleType;
    uint8_t RuleTypeAdd;
    uint8_t DrawLineEnable;
    uint8_t sendToFTP;
    uint8_t FtpLink;
    AnalysisRect RuleRect[16];
    AnalysisRect RuleLine[16];
    AlarmDetectOutputs outputs;
    uint8_t IVALines;
    uint8_t PushSwitch;
    uint8_t FtpVideoLink;
    uint8_t SnapInterval;
    uint8_t CloudPicUpload;
    uint8_t CloudVideoUpload;
    uint8_t SnapModel;
    uint8_t FaceType;
    uint8_t RollRange;
    uint8_t PitchRange;
    uint8_t YawRange;
    uint8_t BlurStage;
    uint16_t MinPixel;
    uint8_t RuleKind;
    uint8_t SnapNum;
    uint8_t reserved432;
    uint8_t MotionDet;
    uint8_t FaceEnhance;
    uint8_t reserved435[5];
};
static_assert(sizeof(FaceDetectionRecord) == 440, "FaceDetectionRecord size");
static_assert(offsetof(FaceDetectionRecord, linkage) == 8, "FaceDetectionRecord layout");
static_assert(offsetof(FaceDetectionRecord, RuleSwitch) == 24, "FaceDetectionRecord layout");
static_assert(offsetof(FaceDetectionRecord, RuleType) == 27, "FaceDetectionRecord layout");
static_assert(offsetof(FaceDetectionRecord, FtpLink) == 31, "FaceDetectionRecord layout");
static_assert(offsetof(FaceDetectionRecord, RuleRect) == 32, "FaceDetectionRecord layout");
static_assert(offsetof(FaceDetectionRecord, RuleLine) == 160, "FaceDetectionRecord layout");
static_assert(offsetof(FaceDetectionRecord, outputs) == 288, "FaceDetectionRecord layout");
static_assert(offsetof(FaceDetectionRecord, IVALines) == 416, "FaceDetectionRecord layout");
static_assert(offsetof(FaceDetectionRecord, SnapModel) == 422, "FaceDetectionRecord layout");
static_assert(offsetof(FaceDetectionRecord, FaceType) == 423, "FaceDetectionRecord layout");
static_assert(offsetof(FaceDetectionRecord, BlurStage) == 427, "FaceDetectionRecord layout");
static_assert(offsetof(FaceDetectionRecord, MinPixel) == 428, "FaceDetectionRecord layout");
static_assert(offsetof(FaceDetectionRecord, RuleKind) == 430, "FaceDetectionRecord layout");
static_assert(offsetof(FaceDetectionRecord, SnapNum) == 431, "FaceDetectionRecord layout");
static_assert(offsetof(FaceDetectionRecord, MotionDet) == 433, "FaceDetectionRecord layout");
static_assert(offsetof(FaceDetectionRecord, FaceEnhance) == 434, "FaceDetectionRecord layout");

// Human detection of a channel (parameter 705), 440 bytes.
struct HumanDetectionRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    AnalysisLinkage linkage;
    uint8_t RuleSwitch;
    uint8_t RuleScene;
    uint8_t Sensitive;
    uint8_t RuleType;
    uint8_t RuleTypeAdd;
    uint8_t DrawLineEnable;
    uint8_t sendToFTP;
    uint8_t FtpLink;
    AnalysisRect RuleRect[16];
    AnalysisRect RuleLine[16];
    AlarmDetectOutputs outputs;
    uint8_t IVALines;
    uint8_t PushSwitch;
    uint8_t FtpVideoLink;
    uint8_t SnapInterval;
    uint8_t CloudPicUpload;
    uint8_t CloudVideoUpload;
    uint8_t SnapModel;
    uint8_t reserved423[5];
    uint16_t MinPixel;
    uint8_t RuleKind;
    uint8_t SnapNum;
    uint8_t DetectType;
    uint8_t MotionDet;
    uint8_t reserved434[6];
};
static_assert(sizeof(HumanDetectionRecord) == 440, "HumanDetectionRecord size");
static_assert(offsetof(HumanDetectionRecord, RuleSwitch) == 24, "HumanDetectionRecord layout");
static_assert(offsetof(HumanDetectionRecord, RuleScene) == 25, "HumanDetectionRecord layout");
static_assert(offsetof(HumanDetectionRecord, Sensitive) == 26, "HumanDetectionRecord layout");
static_assert(offsetof(HumanDetectionRecord, RuleType) == 27, "HumanDetectionRecord layout");
static_assert(offsetof(HumanDetectionRecord, RuleTypeAdd) == 28, "HumanDetectionRecord layout");
static_assert(offsetof(HumanDetectionRecord, DrawLineEnable) == 29, "HumanDetectionRecord layout");
static_assert(offsetof(HumanDetectionRecord, RuleRect) == 32, "HumanDetectionRecord layout");
static_assert(offsetof(HumanDetectionRecord, RuleLine) == 160, "HumanDetectionRecord layout");
static_assert(offsetof(HumanDetectionRecord, outputs) == 288, "HumanDetectionRecord layout");
static_assert(offsetof(HumanDetectionRecord, IVALines) == 416, "HumanDetectionRecord layout");
static_assert(offsetof(HumanDetectionRecord, SnapModel) == 422, "HumanDetectionRecord layout");
static_assert(offsetof(HumanDetectionRecord, MinPixel) == 428, "HumanDetectionRecord layout");
static_assert(offsetof(HumanDetectionRecord, SnapNum) == 431, "HumanDetectionRecord layout");
static_assert(offsetof(HumanDetectionRecord, DetectType) == 432, "HumanDetectionRecord layout");
static_assert(offsetof(HumanDetectionRecord, MotionDet) == 433, "HumanDetectionRecord layout");

// Goods-lost detection of a channel (parameter 568), 432 bytes.
struct GoodsLostRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    AnalysisLinkage linkage;
    uint8_t RuleSwitch;
    uint8_t RuleType;
    uint8_t RuleScene;
    uint8_t Sensitive;
    uint8_t NewRuleType;
    int8_t AIChannel;
    uint8_t reserved30;
    uint8_t DrawLineEnable;
    uint8_t RuleRectEnable[8];
    AnalysisRect RuleRect[32];
    AlarmDetectOutputs outputs;
    uint8_t FtpLink;
    uint8_t sendToFTP;
    uint8_t IVALines;
    uint8_t PushSwitch;
    uint8_t DetonateTime;
    uint8_t FtpVideoLink;
    uint8_t CloudPicUpload;
    uint8_t CloudVideoUpload;
};
static_assert(sizeof(GoodsLostRecord) == 432, "GoodsLostRecord size");
static_assert(offsetof(GoodsLostRecord, RuleSwitch) == 24, "GoodsLostRecord layout");
static_assert(offsetof(GoodsLostRecord, RuleType) == 25, "GoodsLostRecord layout");
static_assert(offsetof(GoodsLostRecord, NewRuleType) == 28, "GoodsLostRecord layout");
static_assert(offsetof(GoodsLostRecord, AIChannel) == 29, "GoodsLostRecord layout");
static_assert(offsetof(GoodsLostRecord, DrawLineEnable) == 31, "GoodsLostRecord layout");
static_assert(offsetof(GoodsLostRecord, RuleRectEnable) == 32, "GoodsLostRecord layout");
static_assert(offsetof(GoodsLostRecord, RuleRect) == 40, "GoodsLostRecord layout");
static_assert(offsetof(GoodsLostRecord, outputs) == 296, "GoodsLostRecord layout");
static_assert(offsetof(GoodsLostRecord, FtpLink) == 424, "GoodsLostRecord layout");
static_assert(offsetof(GoodsLostRecord, sendToFTP) == 425, "GoodsLostRecord layout");
static_assert(offsetof(GoodsLostRecord, DetonateTime) == 428, "GoodsLostRecord layout");
static_assert(offsetof(GoodsLostRecord, CloudVideoUpload) == 431, "GoodsLostRecord layout");

// A polygon corner of the intrusion region.
struct IntrusionPoint
{
    int32_t x;
    int32_t y;
};
static_assert(sizeof(IntrusionPoint) == 8, "IntrusionPoint size");

// Intrusion detection of a channel (parameter 725), 200 bytes: the region as
// a polygon of up to 16 points and the detector's thresholds and ratios.
struct IntrusionDetectionRecord
{
    static constexpr int maxPoints = 16;

    uint32_t StructSize;
    uint32_t channelWord;
    int32_t totalPoints;
    IntrusionPoint points[maxPoints];
    float imgResizeFactor;
    float minPersonConf;
    int32_t skipFrameNum;
    uint32_t bgsUpdataFactor;
    int32_t BBSInRoiThr;
    int32_t fgInRoiThr;
    int32_t fgPesBBThr;
    float minOverlapRatio;
    float pesRectRatio;
    float pesRectMaxRatio;
    float footRectRatioFrom;
    float footRectRatioTo;
    int8_t Enable;
    uint8_t reserved189[11];
};
static_assert(sizeof(float) == 4, "32-bit floats");
static_assert(sizeof(IntrusionDetectionRecord) == 200, "IntrusionDetectionRecord size");
static_assert(offsetof(IntrusionDetectionRecord, totalPoints) == 8, "IntrusionDetectionRecord layout");
static_assert(offsetof(IntrusionDetectionRecord, points) == 12, "IntrusionDetectionRecord layout");
static_assert(offsetof(IntrusionDetectionRecord, imgResizeFactor) == 140, "IntrusionDetectionRecord layout");
static_assert(offsetof(IntrusionDetectionRecord, minPersonConf) == 144, "IntrusionDetectionRecord layout");
static_assert(offsetof(IntrusionDetectionRecord, skipFrameNum) == 148, "IntrusionDetectionRecord layout");
static_assert(offsetof(IntrusionDetectionRecord, bgsUpdataFactor) == 152, "IntrusionDetectionRecord layout");
static_assert(offsetof(IntrusionDetectionRecord, fgPesBBThr) == 164, "IntrusionDetectionRecord layout");
static_assert(offsetof(IntrusionDetectionRecord, minOverlapRatio) == 168, "IntrusionDetectionRecord layout");
static_assert(offsetof(IntrusionDetectionRecord, footRectRatioTo) == 184, "IntrusionDetectionRecord layout");
static_assert(offsetof(IntrusionDetectionRecord, Enable) == 188, "IntrusionDetectionRecord layout");

// Snapshot tuning of a channel (parameter 826), 208 bytes.
struct IntelligentNewUserRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    uint32_t delaycount;
    uint32_t misscount;
    uint32_t rminsize_w;
    uint32_t rminsize_h;
    uint32_t rmaxsize_w;
    uint32_t rmaxsize_h;
    uint32_t pminsize;
    uint32_t pmaxsize;
    uint32_t cropused;
    uint32_t tframeNum;
    int16_t rectX;
    int16_t rectY;
    int16_t rectW;
    int16_t rectH;
    uint8_t HGIntSwitch;
    uint8_t reserved57[7];
    uint32_t SnapShotMode;
    uint32_t SnapShotFrame[2];
    uint32_t SavePic;
    uint8_t reserved80[128];
};
static_assert(sizeof(IntelligentNewUserRecord) == 208, "IntelligentNewUserRecord size");
static_assert(offsetof(IntelligentNewUserRecord, delaycount) == 8, "IntelligentNewUserRecord layout");
static_assert(offsetof(IntelligentNewUserRecord, tframeNum) == 44, "IntelligentNewUserRecord layout");
static_assert(offsetof(IntelligentNewUserRecord, rectX) == 48, "IntelligentNewUserRecord layout");
static_assert(offsetof(IntelligentNewUserRecord, rectH) == 54, "IntelligentNewUserRecord layout");
static_assert(offsetof(IntelligentNewUserRecord, HGIntSwitch) == 56, "IntelligentNewUserRecord layout");
static_assert(offsetof(IntelligentNewUserRecord, SnapShotMode) == 64, "IntelligentNewUserRecord layout");
static_assert(offsetof(IntelligentNewUserRecord, SnapShotFrame) == 68, "IntelligentNewUserRecord layout");
static_assert(offsetof(IntelligentNewUserRecord, SavePic) == 76, "IntelligentNewUserRecord layout");
static_assert(offsetof(IntelligentNewUserRecord, reserved80) == 80, "IntelligentNewUserRecord layout");

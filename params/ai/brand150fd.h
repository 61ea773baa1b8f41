#pragma once

#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The face capture settings of a channel on brand 150's devices (parameter
// 817, 96 bytes): sensitivity, picture quality and sizes, face size limits
// and the picture types.
struct Brand150FDRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    uint32_t faceSensitivity;
    uint32_t faceQualityEnhancement;
    uint32_t picQuality;
    uint32_t ploy;
    uint32_t bigSourceImageWidth;
    uint32_t bigSourceImageHeight;
    uint32_t smallSourceImageWidth;
    uint32_t smallSourceImageHeight;
    uint32_t sceneNumber;
    uint32_t minFaceWidth;
    uint32_t maxFaceWidth;
    uint32_t minFaceHeight;
    uint32_t maxFaceHeight;
    uint32_t isSendFullImage;
    uint32_t isPreviewFaceInfo;
    int32_t faceImageType;
    int32_t fullImageType;
    int32_t bigSourceImageType;
    int32_t smallSourceImageType;
    uint8_t SiaIntSwitch;
    uint8_t reserved85[11];
};
static_assert(sizeof(Brand150FDRecord) == 96, "Brand150FDRecord size");
static_assert(offsetof(Brand150FDRecord, faceSensitivity) == 8, "Brand150FDRecord layout");
static_assert(offsetof(Brand150FDRecord, isPreviewFaceInfo) == 64, "Brand150FDRecord layout");
static_assert(offsetof(Brand150FDRecord, faceImageType) == 68, "Brand150FDRecord layout");
static_assert(offsetof(Brand150FDRecord, smallSourceImageType) == 80, "Brand150FDRecord layout");
static_assert(offsetof(Brand150FDRecord, SiaIntSwitch) == 84, "Brand150FDRecord layout");

// The face capture page of brand 150 (message and parameter 817): every
// channel's settings, read and written as a list. Current values only: a
// default get reads the current ones.
class Brand150FD : public AlarmRecordPage<Brand150FDRecord, Brand150FD>
{
public:
    Brand150FD();
    ~Brand150FD() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    // No position key.
    static Json::Value recordToJson(const Brand150FDRecord &record, int ch, int alarmOutCount);
    // False when the element holds a member of the wrong kind.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, Brand150FDRecord *record);

private:
    static constexpr int32_t paramId = 817;
};

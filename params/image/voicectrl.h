#pragma once

#include "params/devicerecordpage.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>

// Parameter 581: the device's audio settings, 24 bytes. The sample switch and
// the encodings offered are the device's and never written.
struct VoiceCtrlRecord
{
    uint32_t StructSize;
    uint8_t VoiceCtrl;
    uint8_t MicInVolume;
    uint8_t LineOutVolume;
    uint8_t AdecEncoding;
    uint8_t Reserved8[2];
    uint8_t AudioSampleRate;
    uint8_t AudioSampleEnable;
    uint8_t AdecEncodingSupport;
    uint8_t Reserved13[11];
};
static_assert(sizeof(VoiceCtrlRecord) == 24, "VoiceCtrlRecord size");
static_assert(offsetof(VoiceCtrlRecord, VoiceCtrl) == 4, "VoiceCtrlRecord layout");
static_assert(offsetof(VoiceCtrlRecord, AdecEncoding) == 7, "VoiceCtrlRecord layout");
static_assert(offsetof(VoiceCtrlRecord, AudioSampleRate) == 10, "VoiceCtrlRecord layout");
static_assert(offsetof(VoiceCtrlRecord, AdecEncodingSupport) == 12, "VoiceCtrlRecord layout");

// Audio settings (message and parameter 581): one device-level record as one
// JSON object. A get of the factory values answers the current ones.
class VoiceCtrl : public DeviceRecordPage<VoiceCtrlRecord, VoiceCtrl>
{
public:
    static constexpr int32_t paramId = 581;

    VoiceCtrl();
    ~VoiceCtrl() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const VoiceCtrlRecord &record);
    // False when the object holds a member of the wrong kind.
    static bool writeRecord(const Json::Value &object, VoiceCtrlRecord *record);
};

#pragma once

#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The meter-reading region of a channel (parameter 724, 48 bytes): the
// rectangle, the begin angle and angle scale, the initial value and value
// scale, and a signed enable byte.
struct MeterRecognitionRecord
{
    uint32_t StructSize;
    uint32_t channelWord;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    int32_t begangle;
    int32_t anglescale;
    int32_t initv;
    int32_t valuescale;
    int8_t Enable;
    uint8_t reserved41[7];
};
static_assert(sizeof(MeterRecognitionRecord) == 48, "MeterRecognitionRecord size");
static_assert(offsetof(MeterRecognitionRecord, left) == 8, "MeterRecognitionRecord layout");
static_assert(offsetof(MeterRecognitionRecord, valuescale) == 36, "MeterRecognitionRecord layout");
static_assert(offsetof(MeterRecognitionRecord, Enable) == 40, "MeterRecognitionRecord layout");

// The meter recognition page (message and parameter 724): every channel's
// region, read (current or default values) and written as a list.
class TypeMeterRecognition : public AlarmRecordPage<MeterRecognitionRecord, TypeMeterRecognition>
{
public:
    TypeMeterRecognition();
    ~TypeMeterRecognition() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const MeterRecognitionRecord &record, int ch, int alarmOutCount);
    // False when the element holds a member of the wrong kind.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, MeterRecognitionRecord *record);

private:
    static constexpr int32_t paramId = 724;
};

#pragma once

#include "params/ai/analysisrecords.h"
#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <cstdint>
#include <string>

// Face detection of every channel (message and parameter 706): the alarm
// linkage, the detection rule with 16 rectangles and 16 lines, and the face
// snapshot settings. Besides the current and factory values, a query names
// one of the device's preset default sets by its id ({"defaultKind": 873});
// a set after it writes that preset, amended by the text, as this page.
class FaceDetection : public AlarmRecordPage<FaceDetectionRecord, FaceDetection>
{
public:
    FaceDetection();
    ~FaceDetection() override;

    std::string queryWithArg(std::string arg) override;
    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    // The parameter id of the default set that a query argument names: its
    // "defaultKind", 0 when absent. False when the argument is not a JSON
    // object or "defaultKind" is not a whole number of 32 bits.
    static bool defaultKindOf(const std::string &arg, int32_t *paramId);

    static Json::Value recordToJson(const FaceDetectionRecord &record, int ch, int alarmOutCount);
    // False when the element holds a member of the wrong kind; the record is
    // then partly written and must be dropped.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, FaceDetectionRecord *record);

private:
    static constexpr int32_t paramId = 706;
};

#pragma once

#include "params/alarm/alarmrecords.h"
#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <vector>

class AlarmRecordWriter;

// Motion detection of every channel (message and parameter 516): detection
// grid and regions, sensitivity and what the device does on motion. The PIR
// page shares the first 280 bytes and the output groups of this record and
// converts them with the helpers here.
class AlarmMotion : public AlarmRecordPage<MotionRecord, AlarmMotion>
{
public:
    AlarmMotion();
    ~AlarmMotion() override;

    std::string getParam(bool useDefault) override;
    std::string getChannelParam(int channel) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const MotionRecord &record, int ch, int alarmOutCount);
    // False when the element holds a member of the wrong kind; the record is
    // then partly written and must be dropped.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, MotionRecord *record);

    // The parts shared with the PIR record.
    static void linkageToJson(const AlarmDetectLinkage &linkage, int alarmOutCount, Json::Value *json);
    static void outputsToJson(const AlarmDetectOutputs &outputs, Json::Value *json);
    static void writeLinkage(AlarmRecordWriter *writer, int alarmOutCount, AlarmDetectLinkage *linkage);
    static void writeOutputs(AlarmRecordWriter *writer, AlarmDetectOutputs *outputs);
    // Rectangle view of the region area when the record's grid row count says so.
    static bool usesRectRegion(const AlarmDetectLinkage &linkage);

private:
    static constexpr int32_t paramId = 516;
};

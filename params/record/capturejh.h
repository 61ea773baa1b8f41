#pragma once

#include "params/alarmrecordpage.h"
#include "params/schedulerecords.h"

#include <json/value.h>

#include <string>

// The snapshot schedule of each channel (message and parameter 599): weeks
// of day masks for "Normal", "Motion", "Alarm", "Intelligent" and "Pir", and
// the device's read-only "PageBit". A set rewrites every slot byte of the
// channels it names; a schedule the text lacks is cleared.
class CaptureJh : public AlarmRecordPage<CaptureJhRecord, CaptureJh>
{
public:
    CaptureJh();
    ~CaptureJh() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const CaptureJhRecord &record, int ch, int alarmOutCount);
    // False when the element holds a value of the wrong kind (record untouched).
    static bool writeRecord(const Json::Value &element, int alarmOutCount, CaptureJhRecord *record);

private:
    static constexpr int32_t paramId = 599;
};

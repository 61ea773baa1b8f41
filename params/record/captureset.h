#pragma once

#include "params/alarmrecordpage.h"
#include "params/image/channelrecords.h"

#include <json/value.h>

#include <string>

// The snapshot settings of each channel (message and parameter 598): whether
// and how often it takes snapshots, their file name and size, sending them by
// e-mail and FTP, and the resolutions its main and sub streams offer. A set
// always writes the five switches and intervals; the file, e-mail and FTP
// settings only where the element names them.
class CaptureSet : public AlarmRecordPage<CaptureSetRecord, CaptureSet>
{
public:
    static constexpr int32_t paramId = 598;

    CaptureSet();
    ~CaptureSet() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const CaptureSetRecord &record, int ch, int alarmOutCount);
    // False when the element holds a value of the wrong kind (record untouched).
    static bool writeRecord(const Json::Value &element, int alarmOutCount, CaptureSetRecord *record);
};

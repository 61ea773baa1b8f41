#pragma once

#include "params/alarm/alarmrecords.h"
#include "params/alarmrecordpage.h"

#include <json/value.h>

#include <vector>

// Linkage of every alarm input (message 518): what the device does when a
// sensor input triggers. IP cameras keep it under parameter 531, every other
// device under 518.
class AlarmIO : public AlarmRecordPage<AlarmIoRecord, AlarmIO>
{
public:
    AlarmIO();
    ~AlarmIO() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const AlarmIoRecord &record, int ch, int alarmOutCount);
    // False when the element holds a member of the wrong kind.
    static bool writeRecord(const Json::Value &element, int alarmOutCount, AlarmIoRecord *record);

private:
    // 531 on IP cameras (device class 4), 518 on every other device.
    int32_t paramId() const;
};

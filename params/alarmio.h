#pragma once

#include "params/alarmrecords.h"
#include "params/cparambase.h"

#include <json/value.h>

#include <vector>

// Linkage of every alarm input (message 518): what the device does when a
// sensor input triggers. IP cameras keep it under parameter 531, every other
// device under 518.
class AlarmIO : public CParamBase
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

    // What the last get on a connection left: its records and the device's
    // alarm-output count at that time, which the next set on it starts from.
    struct State
    {
        std::vector<AlarmIoRecord> records;
        int alarmOutCount = 0;
    };
    ConnectionState<State> m_state{this};
};

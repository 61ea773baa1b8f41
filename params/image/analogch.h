#pragma once

#include "params/connectionstate.h"
#include "params/cparambase.h"
#include "params/image/channelrecords.h"

#include <json/value.h>

#include <string>
#include <vector>

// The analogue channels of a device (message and parameter 597): their names
// ("ChnName", "ExtendChnNameMask", "NewNameFlag") and on/off state
// ("Status"). Only channels below the device's analogue count ("AnalogChNum")
// are shown and written; a set changes "Status" alone and sends every record
// the get on the same connection read, the others as read.
class AnalogCh : public CParamBase
{
public:
    static constexpr int32_t paramId = 597;

    AnalogCh();
    ~AnalogCh() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const AnalogChRecord &record, int ch);
    // False when the element holds a value of the wrong kind (record untouched).
    static bool writeRecord(const Json::Value &element, AnalogChRecord *record);

private:
    struct State
    {
        std::vector<AnalogChRecord> records;
        std::size_t analogCount = 0;
    };
    ConnectionState<State> m_state{this};
};

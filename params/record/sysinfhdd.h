#pragma once

#include "params/connectionstate.h"
#include "params/cparambase.h"
#include "params/system/systemrecords.h"

#include <json/value.h>

#include <string>
#include <vector>

// The disks (message and parameter 503): one JSON object per disk with its
// state, sizes (in units of 1024 of the device's), free recording time, type
// and number, each beside the device-wide overwrite settings. A set takes
// "OverWrite" and "ESataRecEnable" from the first element and sends the
// common block alone.
class SysInfHdd : public CParamBase
{
public:
    static constexpr int32_t paramId = 503;

    SysInfHdd();
    ~SysInfHdd() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value disksToJson(const HddCommonRecord &common, const std::vector<HddRecord> &disks);
    // False when the array's first element is not an object or holds a
    // setting of the wrong kind; an empty array writes both settings as 0.
    static bool writeCommon(const Json::Value &array, HddCommonRecord *common);

private:
    struct State
    {
        bool valid = false;
        HddCommonRecord common{};
    };
    ConnectionState<State> m_state{this};
};

#pragma once

#include "params/devicerecordpage.h"
#include "params/network/networkrecords.h"

#include <json/value.h>

#include <string>

// Black and white address lists (message and parameter 863): 64 ranges of
// 16-byte addresses each, their counts, the filter switch, choice and
// restriction type. Both lists are shown in full; a set writes every range,
// ranges or address bytes the text does not hold as 0.
class IPFilterList : public DeviceRecordPage<IPFilterListRecord, IPFilterList>
{
public:
    IPFilterList();
    ~IPFilterList() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const IPFilterListRecord &record);
    // False when the object holds a value of the wrong kind.
    static bool writeRecord(const Json::Value &object, IPFilterListRecord *record);

private:
    static constexpr int32_t paramId = 863;
};

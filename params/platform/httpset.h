#pragma once

#include "params/devicerecordpage.h"
#include "params/platform/platformrecords.h"

#include <json/value.h>

#include <string>

// HTTP alarm posting (message and parameter 804): the switch, the current
// alarm type, the server's name and URL with user name and password, and nine
// alarm entries under "data" (type, post time, interval, enable, message).
// Gets always read the current values. A set's "data" covers all nine
// entries: missing ones are cleared.
class HttpSet : public DeviceRecordPage<HttpSetRecord, HttpSet>
{
public:
    HttpSet();
    ~HttpSet() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const HttpSetRecord &record);
    // False when the object holds a value of the wrong kind.
    static bool writeRecord(const Json::Value &object, HttpSetRecord *record);

private:
    static constexpr int32_t paramId = 804;
};

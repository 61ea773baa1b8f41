#pragma once

#include "params/devicerecordpage.h"
#include "params/network/networkrecords.h"

#include <json/value.h>

#include <string>

// E-mail server settings with texts of 128 bytes (message and parameter 813):
// the fields of the 36-byte page, a stream type and three flags
// ("EnReceivePasswd"; missing ones are written as 0).
class NewNetEmail : public DeviceRecordPage<NewNetEmailRecord, NewNetEmail>
{
public:
    NewNetEmail();
    ~NewNetEmail() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const NewNetEmailRecord &record);
    // False when the object holds a value of the wrong kind.
    static bool writeRecord(const Json::Value &object, NewNetEmailRecord *record);

private:
    static constexpr int32_t paramId = 813;
};

#pragma once

#include "params/devicerecordpage.h"
#include "params/network/networkrecords.h"

#include <json/value.h>

#include <string>

// E-mail server settings (message and parameter 514), texts of 36 bytes: SMTP
// server and port, sender account and password, three recipients, sending
// interval and encryption. A missing recipient is cleared.
class NetEmail : public DeviceRecordPage<NetEmailRecord, NetEmail>
{
public:
    NetEmail();
    ~NetEmail() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const NetEmailRecord &record);
    // False when the object holds a value of the wrong kind.
    static bool writeRecord(const Json::Value &object, NetEmailRecord *record);

private:
    static constexpr int32_t paramId = 514;
};

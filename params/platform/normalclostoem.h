#pragma once

#include "params/devicerecordpage.h"
#include "params/platform/cloudrecords.h"

#include <cstdint>
#include <string>

// Parameter page of the cloud storage e-mail account (message and parameter
// 564): SMTP server, sender and its password, receiver, port, SSL and e-mail
// switches. One JSON object; a set writes every key, a missing one as 0 or the
// empty text. The get always reads the current values.
class NormalCloStoEm : public DeviceRecordPage<CloudEmailRecord, NormalCloStoEm>
{
public:
    static constexpr int32_t paramId = 564;

    NormalCloStoEm();
    ~NormalCloStoEm() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const CloudEmailRecord &record);
    static bool writeRecord(const Json::Value &object, CloudEmailRecord *record);
};

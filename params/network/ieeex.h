#pragma once

#include "params/devicerecordpage.h"
#include "params/platform/platformrecords.h"

#include <json/value.h>

#include <string>

// IEEE 802.1X network access (message and parameter 819): the switch, the
// EAPOL version, the EAP identity and its password. Gets always read the
// current values.
class IEEEX : public DeviceRecordPage<IeeexRecord, IEEEX>
{
public:
    IEEEX();
    ~IEEEX() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const IeeexRecord &record);
    // False when the object holds a value of the wrong kind.
    static bool writeRecord(const Json::Value &object, IeeexRecord *record);

private:
    static constexpr int32_t paramId = 819;
};

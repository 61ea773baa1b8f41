#pragma once

#include "params/cparambase.h"
#include "params/platform/cloudrecords.h"

#include <cstdint>
#include <string>

// Parameter page of the push subscriptions (message and parameter 728): the
// smart-event and disk switches and eight words each for motion, PIR, video
// loss, I/O alarm, low power and smart alarms. One JSON object. Nothing is
// held between calls: a set builds its record from the text alone (missing
// keys give 0) and answers the device's refusal as 2.
class KTPushSubscription : public CParamBase
{
public:
    static constexpr int32_t paramId = 728;

    KTPushSubscription();
    ~KTPushSubscription() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const PushSubscriptionRecord &record);
    static bool writeRecord(const Json::Value &object, PushSubscriptionRecord *record);
};

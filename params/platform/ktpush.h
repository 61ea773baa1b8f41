#pragma once

#include "params/cparambase.h"
#include "params/platform/cloudrecords.h"

#include <cstdint>
#include <string>

// Parameter page of the push registration (message and parameter 596): it
// only writes. The JSON gives the message and device type, push flag and type,
// status, the receiver's device token, channel id, API key, secret key, device
// name, phone name and phone type (all seven texts required), and "time out",
// which travels in the set's header beside the record. Nothing is held
// between calls; the device's refusal answers 2.
class KTPush : public CParamBase
{
public:
    static constexpr int32_t paramId = 596;

    KTPush();
    ~KTPush() override;

    int setParam(std::string json) override;

    // False when a text is missing or not a text, or a number is of the wrong kind.
    static bool writeRecord(const Json::Value &object, PushRecord *record, int32_t *timeOut);
};

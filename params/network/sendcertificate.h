#pragma once

#include "params/cparambase.h"
#include "params/network/securityrecords.h"

#include <json/value.h>

#include <string>

// Installs a certificate file on the device, or removes it (message and
// parameter 823): {"CerType", "bInstall", "filePath"}. Set only; the record
// is built from the text and the file alone, so nothing of an earlier call or
// another device goes with it. A file that cannot be opened, or is longer than
// the record's 5120 bytes, fails the set and sends nothing.
class SendCertificate : public CParamBase
{
public:
    SendCertificate();
    ~SendCertificate() override;

    int setParam(std::string json) override;

    // False when the object holds a value of the wrong kind, when the file
    // cannot be opened or when it is too long.
    static bool writeRecord(const Json::Value &object, CertificateRecord *record);

private:
    static constexpr int32_t paramId = 823;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the certificate upload (message 823). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class SendCertificate : public CParamBase
{
public:
    SendCertificate();
    ~SendCertificate() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the FTP upload schedule (message 866). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class FtpPlan : public CParamBase
{
public:
    FtpPlan();
    ~FtpPlan() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the PIR alarm (message 723). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class AlarmPIR : public CParamBase
{
public:
    AlarmPIR();
    ~AlarmPIR() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the device system information (message 502). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class CSysInfBase : public CParamBase
{
public:
    CSysInfBase();
    ~CSysInfBase() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the hard disk information and formatting (message 503). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class SysInfHdd : public CParamBase
{
public:
    SysInfHdd();
    ~SysInfHdd() override;
};

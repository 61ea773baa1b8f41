#pragma once

#include "params/cparambase.h"

// Parameter page of the daylight saving time (message 524). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class SysParamDst : public CParamBase
{
public:
    SysParamDst();
    ~SysParamDst() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the channel information (message 701). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class ChnInfo : public CParamBase
{
public:
    ChnInfo();
    ~ChnInfo() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the GB28181 platform (message 722). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class GB28181 : public CParamBase
{
public:
    GB28181();
    ~GB28181() override;
};

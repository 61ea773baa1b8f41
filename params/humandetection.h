#pragma once

#include "params/cparambase.h"

// Parameter page of the human detection alarm (message 705). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class HumanDetection : public CParamBase
{
public:
    HumanDetection();
    ~HumanDetection() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the recording schedule (message 520). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class RecPlan : public CParamBase
{
public:
    RecPlan();
    ~RecPlan() override;
};

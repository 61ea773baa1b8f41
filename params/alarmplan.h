#pragma once

#include "params/cparambase.h"

// Parameter page of the alarm schedule (message 716). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class AlarmPlan : public CParamBase
{
public:
    AlarmPlan();
    ~AlarmPlan() override;
};

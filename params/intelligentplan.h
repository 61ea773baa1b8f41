#pragma once

#include "params/cparambase.h"

// Parameter page of the intelligent alarm schedule (message 522). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class IntelligentPlan : public CParamBase
{
public:
    IntelligentPlan();
    ~IntelligentPlan() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the smart recording schedule (message 585). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class RecPlanSmart : public CParamBase
{
public:
    RecPlanSmart();
    ~RecPlanSmart() override;
};

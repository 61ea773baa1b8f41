#pragma once

#include "params/cparambase.h"

// Parameter page of the motion detection alarm (message 516). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class AlarmMotion : public CParamBase
{
public:
    AlarmMotion();
    ~AlarmMotion() override;
};

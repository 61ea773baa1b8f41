#pragma once

#include "params/cparambase.h"

// Parameter page of the PTZ schedule (message 868). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class PtzSchedule : public CParamBase
{
public:
    PtzSchedule();
    ~PtzSchedule() override;
};

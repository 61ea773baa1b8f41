#pragma once

#include "params/cparambase.h"

// Parameter page of the alarm PTZ linkage (message 814). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class AlarmPtz : public CParamBase
{
public:
    AlarmPtz();
    ~AlarmPtz() override;
};

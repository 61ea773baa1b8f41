#pragma once

#include "params/cparambase.h"

// Parameter page of the alarm inputs (message 518). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class AlarmIO : public CParamBase
{
public:
    AlarmIO();
    ~AlarmIO() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the alarm inputs, three per record (message 808). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class AlarmNewIO : public CParamBase
{
public:
    AlarmNewIO();
    ~AlarmNewIO() override;
};

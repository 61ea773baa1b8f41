#pragma once

#include "params/cparambase.h"

// Parameter page of the alarm stream video encoder (message 815). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class AlarmEncode : public CParamBase
{
public:
    AlarmEncode();
    ~AlarmEncode() override;
};

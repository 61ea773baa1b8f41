#pragma once

#include "params/cparambase.h"

// Parameter page of the abnormity alarm (message 517). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class AlarmAbnormity : public CParamBase
{
public:
    AlarmAbnormity();
    ~AlarmAbnormity() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the blocked (video tampering) alarm (message 582). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class AlarmBlock : public CParamBase
{
public:
    AlarmBlock();
    ~AlarmBlock() override;
};

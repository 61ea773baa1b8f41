#pragma once

#include "params/cparambase.h"

// Parameter page of the switch settings (message 713). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class SwitchSet : public CParamBase
{
public:
    SwitchSet();
    ~SwitchSet() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the platform access settings (message 529). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class PlatformSet : public CParamBase
{
public:
    PlatformSet();
    ~PlatformSet() override;
};

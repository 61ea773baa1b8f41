#pragma once

#include "params/cparambase.h"

// Parameter page of the intrusion zone detection (message 703). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class PerimeterZone : public CParamBase
{
public:
    PerimeterZone();
    ~PerimeterZone() override;
};

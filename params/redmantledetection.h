#pragma once

#include "params/cparambase.h"

// Parameter page of the red mantle detection (message 726). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class RedMantleDetection : public CParamBase
{
public:
    RedMantleDetection();
    ~RedMantleDetection() override;
};

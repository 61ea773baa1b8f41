#pragma once

#include "params/cparambase.h"

// Parameter page of the lens shading (message 592). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class LensShade : public CParamBase
{
public:
    LensShade();
    ~LensShade() override;
};

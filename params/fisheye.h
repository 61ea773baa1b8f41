#pragma once

#include "params/cparambase.h"

// Parameter page of the fisheye settings (message 711). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class FishEye : public CParamBase
{
public:
    FishEye();
    ~FishEye() override;
};

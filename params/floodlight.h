#pragma once

#include "params/cparambase.h"

// Parameter page of the floodlight and siren alarm (message 838). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class FloodLight : public CParamBase
{
public:
    FloodLight();
    ~FloodLight() override;
};

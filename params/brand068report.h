#pragma once

#include "params/cparambase.h"

// Parameter page of the report server (message 810). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class Brand068Report : public CParamBase
{
public:
    Brand068Report();
    ~Brand068Report() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the basic network settings (message 511). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class NetBase : public CParamBase
{
public:
    NetBase();
    ~NetBase() override;
};

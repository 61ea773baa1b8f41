#pragma once

#include "params/cparambase.h"

// Parameter page of the network filter (message 809). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class NetFilter : public CParamBase
{
public:
    NetFilter();
    ~NetFilter() override;
};

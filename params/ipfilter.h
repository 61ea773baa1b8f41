#pragma once

#include "params/cparambase.h"

// Parameter page of the IP address filter (message 547). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class IPFilter : public CParamBase
{
public:
    IPFilter();
    ~IPFilter() override;
};

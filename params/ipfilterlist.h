#pragma once

#include "params/cparambase.h"

// Parameter page of the IP filter list (message 863). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class IPFilterList : public CParamBase
{
public:
    IPFilterList();
    ~IPFilterList() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the IP channel settings (message 530). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class IPCSet : public CParamBase
{
public:
    IPCSet();
    ~IPCSet() override;
};

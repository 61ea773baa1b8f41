#pragma once

#include "params/cparambase.h"

// Parameter page of the VPN settings (message 872). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class NetVPN : public CParamBase
{
public:
    NetVPN();
    ~NetVPN() override;
};

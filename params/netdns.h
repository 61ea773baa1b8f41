#pragma once

#include "params/cparambase.h"

// Parameter page of the DDNS settings (message 512). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class NetDNS : public CParamBase
{
public:
    NetDNS();
    ~NetDNS() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the 802.1X settings (message 819). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class IEEEX : public CParamBase
{
public:
    IEEEX();
    ~IEEEX() override;
};

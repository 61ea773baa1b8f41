#pragma once

#include "params/cparambase.h"

// Parameter page of the HTTPS settings (message 827). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class SXHTTPS : public CParamBase
{
public:
    SXHTTPS();
    ~SXHTTPS() override;
};

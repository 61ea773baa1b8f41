#pragma once

#include "params/cparambase.h"

// Parameter page of the device user accounts and rights (message 505). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class SysParamUSer : public CParamBase
{
public:
    SysParamUSer();
    ~SysParamUSer() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the mobile stream video encoder (message 572). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class MobileEncode : public CParamBase
{
public:
    MobileEncode();
    ~MobileEncode() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the sub stream video encoder (message 571). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class SubEncode : public CParamBase
{
public:
    SubEncode();
    ~SubEncode() override;
};

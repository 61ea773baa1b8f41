#pragma once

#include "params/cparambase.h"

// Parameter page of the generic parameter pass-through (message 161121). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class CGetSetParam : public CParamBase
{
public:
    CGetSetParam();
    ~CGetSetParam() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the system identity (message 558). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class CSystemID : public CParamBase
{
public:
    CSystemID();
    ~CSystemID() override;
};

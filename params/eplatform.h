#pragma once

#include "params/cparambase.h"

// Parameter page of the platform access (message 709). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class EPlatform : public CParamBase
{
public:
    EPlatform();
    ~EPlatform() override;
};

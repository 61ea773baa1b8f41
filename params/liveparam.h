#pragma once

#include "params/cparambase.h"

// Parameter page of the live view settings (message 715). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class LiveParam : public CParamBase
{
public:
    LiveParam();
    ~LiveParam() override;
};

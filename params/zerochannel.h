#pragma once

#include "params/cparambase.h"

// Parameter page of the zero channel (message 601). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class ZeroChannel : public CParamBase
{
public:
    ZeroChannel();
    ~ZeroChannel() override;
};

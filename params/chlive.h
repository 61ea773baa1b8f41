#pragma once

#include "params/cparambase.h"

// Parameter page of the channel on-screen display (message 573). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class ChLive : public CParamBase
{
public:
    ChLive();
    ~ChLive() override;
};

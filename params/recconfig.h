#pragma once

#include "params/cparambase.h"

// Parameter page of the recording settings (message 519). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class RecConfig : public CParamBase
{
public:
    RecConfig();
    ~RecConfig() override;
};

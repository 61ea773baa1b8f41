#pragma once

#include "params/cparambase.h"

// Parameter page of the analogue channels (message 597). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class AnalogCh : public CParamBase
{
public:
    AnalogCh();
    ~AnalogCh() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the snapshot settings (message 598). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class CaptureSet : public CParamBase
{
public:
    CaptureSet();
    ~CaptureSet() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the snapshot schedule (message 599). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class CaptureJh : public CParamBase
{
public:
    CaptureJh();
    ~CaptureJh() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the per-channel PTZ protocol settings (message 510). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class SysParamPTZ : public CParamBase
{
public:
    SysParamPTZ();
    ~SysParamPTZ() override;
};

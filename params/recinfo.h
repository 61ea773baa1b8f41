#pragma once

#include "params/cparambase.h"

// Parameter page of the recording information (message 702). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class RecInfo : public CParamBase
{
public:
    RecInfo();
    ~RecInfo() override;
};

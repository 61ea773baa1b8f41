#pragma once

#include "params/cparambase.h"

// Parameter page of the line crossing detection (message 566). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class PerimeterLine : public CParamBase
{
public:
    PerimeterLine();
    ~PerimeterLine() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the cloud storage of brand 006 (message 805). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class Brand006CloSto : public CParamBase
{
public:
    Brand006CloSto();
    ~Brand006CloSto() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the automatic upgrade (message 556). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class AutoUpgrade : public CParamBase
{
public:
    AutoUpgrade();
    ~AutoUpgrade() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the automatic maintenance (message 525). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class CSysMaintain : public CParamBase
{
public:
    CSysMaintain();
    ~CSysMaintain() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the project management (message 589). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class ProManage : public CParamBase
{
public:
    ProManage();
    ~ProManage() override;
};

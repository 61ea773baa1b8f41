#pragma once

#include "params/cparambase.h"

// Parameter page of the e-mail schedule (message 578). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class EmailPlan : public CParamBase
{
public:
    EmailPlan();
    ~EmailPlan() override;
};

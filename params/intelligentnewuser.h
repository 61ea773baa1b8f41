#pragma once

#include "params/cparambase.h"

// Parameter page of the intelligent recording schedule (message 826). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class IntelligentNewUser : public CParamBase
{
public:
    IntelligentNewUser();
    ~IntelligentNewUser() override;
};

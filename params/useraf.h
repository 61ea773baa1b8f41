#pragma once

#include "params/cparambase.h"

// Parameter page of the focus control (message 714). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class UserAF : public CParamBase
{
public:
    UserAF();
    ~UserAF() override;
};

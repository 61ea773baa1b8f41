#pragma once

#include "params/cparambase.h"

// Parameter page of the cloud storage e-mail (message 564). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class NormalCloStoEm : public CParamBase
{
public:
    NormalCloStoEm();
    ~NormalCloStoEm() override;
};

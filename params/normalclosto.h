#pragma once

#include "params/cparambase.h"

// Parameter page of the cloud storage (message 563). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class NormalCloSto : public CParamBase
{
public:
    NormalCloSto();
    ~NormalCloSto() override;
};

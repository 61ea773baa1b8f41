#pragma once

#include "params/cparambase.h"

// Parameter page of the e-mail settings (new form) (message 813). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class NewNetEmail : public CParamBase
{
public:
    NewNetEmail();
    ~NewNetEmail() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the e-mail settings (message 514). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class NetEmail : public CParamBase
{
public:
    NetEmail();
    ~NetEmail() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the SSL settings (message 822). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class SSL : public CParamBase
{
public:
    SSL();
    ~SSL() override;
};

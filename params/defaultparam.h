#pragma once

#include "params/cparambase.h"

// Parameter page of the restore of default settings (message 521). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class Defaultparam : public CParamBase
{
public:
    Defaultparam();
    ~Defaultparam() override;
};

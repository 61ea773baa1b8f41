#pragma once

#include "params/cparambase.h"

// Parameter page of the device log search (message 160608). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class Devlog : public CParamBase
{
public:
    Devlog();
    ~Devlog() override;
};

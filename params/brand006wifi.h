#pragma once

#include "params/cparambase.h"

// Parameter page of the Wi-Fi settings (message 717). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class Brand006Wifi : public CParamBase
{
public:
    Brand006Wifi();
    ~Brand006Wifi() override;
};

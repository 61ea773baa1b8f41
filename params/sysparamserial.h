#pragma once

#include "params/cparambase.h"

// Parameter page of the serial port settings (message 504). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class SysParamSerial : public CParamBase
{
public:
    SysParamSerial();
    ~SysParamSerial() override;
};

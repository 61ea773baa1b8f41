#pragma once

#include "params/cparambase.h"

// Parameter page of the SNMP settings (message 825). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class SNMP : public CParamBase
{
public:
    SNMP();
    ~SNMP() override;
};

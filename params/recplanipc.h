#pragma once

#include "params/cparambase.h"

// Parameter page of the IP camera recording schedule (message 160825). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class RecPlanIPC : public CParamBase
{
public:
    RecPlanIPC();
    ~RecPlanIPC() override;
};

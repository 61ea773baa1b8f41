#pragma once

#include "params/cparambase.h"

// Parameter page of the sensor names (message 818). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class IOAlarmManage : public CParamBase
{
public:
    IOAlarmManage();
    ~IOAlarmManage() override;
};

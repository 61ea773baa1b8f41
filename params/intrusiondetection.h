#pragma once

#include "params/cparambase.h"

// Parameter page of the intrusion detection and snapshot tuning (message 725). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class IntrusionDetection : public CParamBase
{
public:
    IntrusionDetection();
    ~IntrusionDetection() override;
};

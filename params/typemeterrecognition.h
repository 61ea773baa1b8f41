#pragma once

#include "params/cparambase.h"

// Parameter page of the meter recognition (message 724). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class TypeMeterRecognition : public CParamBase
{
public:
    TypeMeterRecognition();
    ~TypeMeterRecognition() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the push notifications (message 596). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class KTPush : public CParamBase
{
public:
    KTPush();
    ~KTPush() override;
};

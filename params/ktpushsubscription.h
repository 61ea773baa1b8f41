#pragma once

#include "params/cparambase.h"

// Parameter page of the push subscriptions (message 728). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class KTPushSubscription : public CParamBase
{
public:
    KTPushSubscription();
    ~KTPushSubscription() override;
};

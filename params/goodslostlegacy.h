#pragma once

#include "params/cparambase.h"

// Parameter page of the goods-lost detection alarm (message 568). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class GoodsLostLegacy : public CParamBase
{
public:
    GoodsLostLegacy();
    ~GoodsLostLegacy() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the main stream video encoder (message 570). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class MainEncode : public CParamBase
{
public:
    MainEncode();
    ~MainEncode() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the face detection of brand 150 (message 817). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class Brand150FD : public CParamBase
{
public:
    Brand150FD();
    ~Brand150FD() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the image control (message 587). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class ImgCtrl : public CParamBase
{
public:
    ImgCtrl();
    ~ImgCtrl() override;
};

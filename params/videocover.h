#pragma once

#include "params/cparambase.h"

// Parameter page of the per-channel privacy masks (message 509). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class VideoCover : public CParamBase
{
public:
    VideoCover();
    ~VideoCover() override;
};

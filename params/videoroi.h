#pragma once

#include "params/cparambase.h"

// Parameter page of the video region of interest (message 591). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class VideoRoi : public CParamBase
{
public:
    VideoRoi();
    ~VideoRoi() override;
};

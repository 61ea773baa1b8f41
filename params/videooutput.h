#pragma once

#include "params/cparambase.h"

// Parameter page of the video output (message 807). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class VideoOutput : public CParamBase
{
public:
    VideoOutput();
    ~VideoOutput() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the per-channel picture colour settings (message 508). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class VideoSet : public CParamBase
{
public:
    VideoSet();
    ~VideoSet() override;
};

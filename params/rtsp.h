#pragma once

#include "params/cparambase.h"

// Parameter page of the RTSP settings (message 548). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class RTSP : public CParamBase
{
public:
    RTSP();
    ~RTSP() override;
};

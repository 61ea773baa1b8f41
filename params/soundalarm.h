#pragma once

#include "params/cparambase.h"

// Parameter page of the sound alarm (message 861). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class SoundAlarm : public CParamBase
{
public:
    SoundAlarm();
    ~SoundAlarm() override;
};

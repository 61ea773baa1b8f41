#pragma once

#include "params/cparambase.h"

// Parameter page of the voice control (message 581). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class VoiceCtrl : public CParamBase
{
public:
    VoiceCtrl();
    ~VoiceCtrl() override;
};

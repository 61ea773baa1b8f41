#pragma once

#include "params/cparambase.h"

// Parameter page of the people counting (message 707). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class PeopleCrossCounting : public CParamBase
{
public:
    PeopleCrossCounting();
    ~PeopleCrossCounting() override;
};

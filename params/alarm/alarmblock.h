#pragma once

#include "params/cparambase.h"

// Parameter page of the blocked (video tampering) alarm (message 582). It is
// registered but converts nothing: its get answers "err" and its set 0 with
// nothing sent, so the client never reads or writes this page.
class AlarmBlock : public CParamBase
{
public:
    AlarmBlock();
    ~AlarmBlock() override;
};

#pragma once

#include "params/cparambase.h"

// Parameter page of the HTTP alarm server (message 804). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class HttpSet : public CParamBase
{
public:
    HttpSet();
    ~HttpSet() override;
};

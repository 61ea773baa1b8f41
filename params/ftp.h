#pragma once

#include "params/cparambase.h"

// Parameter page of the FTP upload settings (message 549). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class FTP : public CParamBase
{
public:
    FTP();
    ~FTP() override;
};

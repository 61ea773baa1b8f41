#pragma once

#include "params/cparambase.h"

// Parameter page of the intelligent display (message 708). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class ShowIntell : public CParamBase
{
public:
    ShowIntell();
    ~ShowIntell() override;
};

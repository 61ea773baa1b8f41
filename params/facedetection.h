#pragma once

#include "params/cparambase.h"

// Parameter page of the face detection alarm (message 706). Its records are not
// converted here yet: every operation answers as not offered ("err", 0).
class FaceDetection : public CParamBase
{
public:
    FaceDetection();
    ~FaceDetection() override;
};

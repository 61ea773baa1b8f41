#include "params/humandetection.h"

HumanDetection::HumanDetection() = default;

HumanDetection::~HumanDetection() = default;

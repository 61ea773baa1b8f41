#include "params/intrusiondetection.h"

IntrusionDetection::IntrusionDetection() = default;

IntrusionDetection::~IntrusionDetection() = default;

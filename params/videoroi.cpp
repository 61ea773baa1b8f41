#include "params/videoroi.h"

VideoRoi::VideoRoi() = default;

VideoRoi::~VideoRoi() = default;

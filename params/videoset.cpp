#include "params/videoset.h"

VideoSet::VideoSet() = default;

VideoSet::~VideoSet() = default;

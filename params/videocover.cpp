#include "params/videocover.h"

VideoCover::VideoCover() = default;

VideoCover::~VideoCover() = default;

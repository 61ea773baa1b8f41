#include "params/fisheye.h"

FishEye::FishEye() = default;

FishEye::~FishEye() = default;

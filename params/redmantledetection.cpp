#include "params/redmantledetection.h"

RedMantleDetection::RedMantleDetection() = default;

RedMantleDetection::~RedMantleDetection() = default;

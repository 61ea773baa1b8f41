#include "params/alarmabnormity.h"

AlarmAbnormity::AlarmAbnormity() = default;

AlarmAbnormity::~AlarmAbnormity() = default;

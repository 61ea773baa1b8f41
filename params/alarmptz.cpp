#include "params/alarmptz.h"

AlarmPtz::AlarmPtz() = default;

AlarmPtz::~AlarmPtz() = default;

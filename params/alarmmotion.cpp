#include "params/alarmmotion.h"

AlarmMotion::AlarmMotion() = default;

AlarmMotion::~AlarmMotion() = default;

#include "params/alarm/alarmblock.h"

AlarmBlock::AlarmBlock() = default;

AlarmBlock::~AlarmBlock() = default;

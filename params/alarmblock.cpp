#include "params/alarmblock.h"

AlarmBlock::AlarmBlock() = default;

AlarmBlock::~AlarmBlock() = default;

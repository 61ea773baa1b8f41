#include "params/alarmio.h"

AlarmIO::AlarmIO() = default;

AlarmIO::~AlarmIO() = default;

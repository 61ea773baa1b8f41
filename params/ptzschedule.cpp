#include "params/ptzschedule.h"

PtzSchedule::PtzSchedule() = default;

PtzSchedule::~PtzSchedule() = default;

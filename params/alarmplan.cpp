#include "params/alarmplan.h"

AlarmPlan::AlarmPlan() = default;

AlarmPlan::~AlarmPlan() = default;

#include "params/alarmpir.h"

AlarmPIR::AlarmPIR() = default;

AlarmPIR::~AlarmPIR() = default;

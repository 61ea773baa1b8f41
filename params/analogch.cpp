#include "params/analogch.h"

AnalogCh::AnalogCh() = default;

AnalogCh::~AnalogCh() = default;

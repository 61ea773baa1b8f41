#include "params/alarmencode.h"

AlarmEncode::AlarmEncode() = default;

AlarmEncode::~AlarmEncode() = default;

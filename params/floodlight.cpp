#include "params/floodlight.h"

FloodLight::FloodLight() = default;

FloodLight::~FloodLight() = default;

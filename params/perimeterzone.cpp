#include "params/perimeterzone.h"

PerimeterZone::PerimeterZone() = default;

PerimeterZone::~PerimeterZone() = default;

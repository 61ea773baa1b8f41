#include "params/platformset.h"

PlatformSet::PlatformSet() = default;

PlatformSet::~PlatformSet() = default;

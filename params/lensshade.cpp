#include "params/lensshade.h"

LensShade::LensShade() = default;

LensShade::~LensShade() = default;

#include "params/ieeex.h"

IEEEX::IEEEX() = default;

IEEEX::~IEEEX() = default;

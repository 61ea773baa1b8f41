#include "params/gb28181.h"

GB28181::GB28181() = default;

GB28181::~GB28181() = default;

#include "params/sxhttps.h"

SXHTTPS::SXHTTPS() = default;

SXHTTPS::~SXHTTPS() = default;

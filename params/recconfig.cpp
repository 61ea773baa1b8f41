#include "params/recconfig.h"

RecConfig::RecConfig() = default;

RecConfig::~RecConfig() = default;

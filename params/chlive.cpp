#include "params/chlive.h"

ChLive::ChLive() = default;

ChLive::~ChLive() = default;

#include "params/liveparam.h"

LiveParam::LiveParam() = default;

LiveParam::~LiveParam() = default;

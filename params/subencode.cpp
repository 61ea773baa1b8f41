#include "params/subencode.h"

SubEncode::SubEncode() = default;

SubEncode::~SubEncode() = default;

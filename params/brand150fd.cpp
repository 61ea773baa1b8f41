#include "params/brand150fd.h"

Brand150FD::Brand150FD() = default;

Brand150FD::~Brand150FD() = default;

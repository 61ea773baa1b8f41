#include "params/defaultparam.h"

Defaultparam::Defaultparam() = default;

Defaultparam::~Defaultparam() = default;

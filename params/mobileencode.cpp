#include "params/mobileencode.h"

MobileEncode::MobileEncode() = default;

MobileEncode::~MobileEncode() = default;

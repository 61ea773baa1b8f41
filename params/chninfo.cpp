#include "params/chninfo.h"

ChnInfo::ChnInfo() = default;

ChnInfo::~ChnInfo() = default;

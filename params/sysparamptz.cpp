#include "params/sysparamptz.h"

SysParamPTZ::SysParamPTZ() = default;

SysParamPTZ::~SysParamPTZ() = default;

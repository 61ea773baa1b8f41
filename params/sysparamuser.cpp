#include "params/sysparamuser.h"

SysParamUSer::SysParamUSer() = default;

SysParamUSer::~SysParamUSer() = default;

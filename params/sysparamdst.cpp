#include "params/sysparamdst.h"

SysParamDst::SysParamDst() = default;

SysParamDst::~SysParamDst() = default;

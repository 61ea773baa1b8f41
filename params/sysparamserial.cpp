#include "params/sysparamserial.h"

SysParamSerial::SysParamSerial() = default;

SysParamSerial::~SysParamSerial() = default;

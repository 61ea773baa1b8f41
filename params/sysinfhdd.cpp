#include "params/sysinfhdd.h"

SysInfHdd::SysInfHdd() = default;

SysInfHdd::~SysInfHdd() = default;

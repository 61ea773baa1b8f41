#include "params/snmp.h"

SNMP::SNMP() = default;

SNMP::~SNMP() = default;

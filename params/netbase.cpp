#include "params/netbase.h"

NetBase::NetBase() = default;

NetBase::~NetBase() = default;

#include "params/netvpn.h"

NetVPN::NetVPN() = default;

NetVPN::~NetVPN() = default;

#include "params/netdns.h"

NetDNS::NetDNS() = default;

NetDNS::~NetDNS() = default;

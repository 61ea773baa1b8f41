#include "params/netfilter.h"

NetFilter::NetFilter() = default;

NetFilter::~NetFilter() = default;

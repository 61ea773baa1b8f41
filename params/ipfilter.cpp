#include "params/ipfilter.h"

IPFilter::IPFilter() = default;

IPFilter::~IPFilter() = default;

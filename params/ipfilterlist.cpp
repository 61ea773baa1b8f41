#include "params/ipfilterlist.h"

IPFilterList::IPFilterList() = default;

IPFilterList::~IPFilterList() = default;

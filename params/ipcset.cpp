#include "params/ipcset.h"

IPCSet::IPCSet() = default;

IPCSet::~IPCSet() = default;

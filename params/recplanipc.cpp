#include "params/recplanipc.h"

RecPlanIPC::RecPlanIPC() = default;

RecPlanIPC::~RecPlanIPC() = default;

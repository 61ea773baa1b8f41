#include "params/recplan.h"

RecPlan::RecPlan() = default;

RecPlan::~RecPlan() = default;

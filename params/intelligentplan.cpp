#include "params/intelligentplan.h"

IntelligentPlan::IntelligentPlan() = default;

IntelligentPlan::~IntelligentPlan() = default;

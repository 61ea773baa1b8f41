#include "params/emailplan.h"

EmailPlan::EmailPlan() = default;

EmailPlan::~EmailPlan() = default;

#include "params/recplansmart.h"

RecPlanSmart::RecPlanSmart() = default;

RecPlanSmart::~RecPlanSmart() = default;

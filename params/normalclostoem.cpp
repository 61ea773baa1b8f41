#include "params/normalclostoem.h"

NormalCloStoEm::NormalCloStoEm() = default;

NormalCloStoEm::~NormalCloStoEm() = default;

#include "params/normalclosto.h"

NormalCloSto::NormalCloSto() = default;

NormalCloSto::~NormalCloSto() = default;

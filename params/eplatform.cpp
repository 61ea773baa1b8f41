#include "params/eplatform.h"

EPlatform::EPlatform() = default;

EPlatform::~EPlatform() = default;

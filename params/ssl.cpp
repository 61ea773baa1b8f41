#include "params/ssl.h"

SSL::SSL() = default;

SSL::~SSL() = default;

#include "params/httpset.h"

HttpSet::HttpSet() = default;

HttpSet::~HttpSet() = default;

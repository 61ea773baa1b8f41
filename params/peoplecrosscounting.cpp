#include "params/peoplecrosscounting.h"

PeopleCrossCounting::PeopleCrossCounting() = default;

PeopleCrossCounting::~PeopleCrossCounting() = default;

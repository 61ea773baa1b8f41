#include "params/switchset.h"

SwitchSet::SwitchSet() = default;

SwitchSet::~SwitchSet() = default;

#include "params/recinfo.h"

RecInfo::RecInfo() = default;

RecInfo::~RecInfo() = default;

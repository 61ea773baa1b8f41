#include "params/captureset.h"

CaptureSet::CaptureSet() = default;

CaptureSet::~CaptureSet() = default;

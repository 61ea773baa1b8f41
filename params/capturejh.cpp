#include "params/capturejh.h"

CaptureJh::CaptureJh() = default;

CaptureJh::~CaptureJh() = default;

#include "params/rtsp.h"

RTSP::RTSP() = default;

RTSP::~RTSP() = default;

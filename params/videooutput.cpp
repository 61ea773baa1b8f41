#include "params/videooutput.h"

VideoOutput::VideoOutput() = default;

VideoOutput::~VideoOutput() = default;

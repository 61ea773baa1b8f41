#include "params/perimeterline.h"

PerimeterLine::PerimeterLine() = default;

PerimeterLine::~PerimeterLine() = default;

#include "params/brand068report.h"

Brand068Report::Brand068Report() = default;

Brand068Report::~Brand068Report() = default;

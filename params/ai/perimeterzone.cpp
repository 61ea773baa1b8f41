#include "params/ai/perimeterzone.h"

PerimeterZone::PerimeterZone() = default;

PerimeterZone::~PerimeterZone() = default;

std::string PerimeterZone::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int PerimeterZone::setParam(std::string json)
{
    return setRecords(paramId, json);
}

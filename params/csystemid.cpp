#include "params/csystemid.h"

CSystemID::CSystemID() = default;

CSystemID::~CSystemID() = default;

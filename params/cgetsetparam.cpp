#include "params/cgetsetparam.h"

CGetSetParam::CGetSetParam() = default;

CGetSetParam::~CGetSetParam() = default;

#include "params/csysinfbase.h"

CSysInfBase::CSysInfBase() = default;

CSysInfBase::~CSysInfBase() = default;

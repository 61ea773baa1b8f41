#include "params/intelligentnewuser.h"

IntelligentNewUser::IntelligentNewUser() = default;

IntelligentNewUser::~IntelligentNewUser() = default;

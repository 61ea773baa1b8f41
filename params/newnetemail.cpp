#include "params/newnetemail.h"

NewNetEmail::NewNetEmail() = default;

NewNetEmail::~NewNetEmail() = default;

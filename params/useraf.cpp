#include "params/useraf.h"

UserAF::UserAF() = default;

UserAF::~UserAF() = default;

#include "params/netemail.h"

NetEmail::NetEmail() = default;

NetEmail::~NetEmail() = default;

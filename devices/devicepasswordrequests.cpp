#include "devices/devicepasswordrequests.h"
// Placeholder until built.

#include "devices/devicerecoverycontext.h"
// Placeholder until built.

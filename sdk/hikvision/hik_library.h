#pragma once

// The Hikvision network and play libraries, as the adapter calls them.

#include <hcnetsdk/hcnetsdk.h>
#include <playctrl/playctrl.h>

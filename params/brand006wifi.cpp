#include "params/brand006wifi.h"

Brand006Wifi::Brand006Wifi() = default;

Brand006Wifi::~Brand006Wifi() = default;

#pragma once

// libavcodec's messages (each broken frame of a device is one) go to the
// logging category "zelvo.ktplay.codec", off by default, instead of stderr.
namespace codeclog {
void route();
}

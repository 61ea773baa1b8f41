#pragma once

// The device libraries (the maker's network and play libraries, the ONVIF
// library) are released once per process: by the main window's destructor or
// by the exit clean-up of main, whichever runs first. The flags are true while
// a library is not initialised; start-up clears them when it initialises.
namespace DeviceLibraries {

bool &netAndPlayReleased();
bool &onvifReleased();

// How the ONVIF library is released; main, which links it, sets it.
void setOnvifRelease(int (*release)());

// Releases each initialised library once and sets its flag.
void release();

} // namespace DeviceLibraries

#include "app/devicelibraries.h"

#include <ktnet/ktnet.h>
#include <ktplay/ktplay.h>

namespace DeviceLibraries {

namespace {
int (*g_onvifRelease)() = nullptr;
} // namespace

bool &netAndPlayReleased()
{
    static bool released = true;
    return released;
}

bool &onvifReleased()
{
    static bool released = true;
    return released;
}

void setOnvifRelease(int (*release)())
{
    g_onvifRelease = release;
}

void release()
{
    if (!netAndPlayReleased()) {
        KTPlayDeinitPlayLib();
        KTNetRelease();
        netAndPlayReleased() = true;
    }
    if (!onvifReleased()) {
        if (g_onvifRelease)
            g_onvifRelease();
        onvifReleased() = true;
    }
}

} // namespace DeviceLibraries

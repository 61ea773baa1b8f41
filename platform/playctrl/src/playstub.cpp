#include <playctrl/playctrl.h>

// Stub bodies: every call fails until the library talks to devsim.

extern "C" {

uint32_t PlayM4_GetSdkVersion(void)
{
    return 0;
}

int32_t PlayM4_GetPort(int32_t *)
{
    return 0;
}

int32_t PlayM4_FreePort(int32_t)
{
    return 0;
}

int32_t PlayM4_SetFileEndCallback(int32_t, PlayFileEndCallback, void *)
{
    return 0;
}

int32_t PlayM4_OpenFile(int32_t, char *)
{
    return 0;
}

int32_t PlayM4_CloseFile(int32_t)
{
    return 0;
}

int32_t PlayM4_Play(int32_t, PlayWindow)
{
    return 0;
}

int32_t PlayM4_Stop(int32_t)
{
    return 0;
}

int32_t PlayM4_Pause(int32_t, uint32_t)
{
    return 0;
}

int32_t PlayM4_OneByOne(int32_t)
{
    return 0;
}

int32_t PlayM4_Fast(int32_t)
{
    return 0;
}

int32_t PlayM4_Slow(int32_t)
{
    return 0;
}

int32_t PlayM4_SetPlayedTimeEx(int32_t, uint32_t)
{
    return 0;
}

uint32_t PlayM4_GetPlayedTimeEx(int32_t)
{
    return 0;
}

uint32_t PlayM4_GetFileTime(int32_t)
{
    return 0;
}

int32_t PlayM4_GetSystemTime(int32_t, PlayTime *)
{
    return 0;
}

int32_t PlayM4_PlaySoundShare(int32_t)
{
    return 0;
}

int32_t PlayM4_StopSoundShare(int32_t)
{
    return 0;
}

int32_t PlayM4_GetJPEG(int32_t, uint8_t *, uint32_t, uint32_t *)
{
    return 0;
}

} // extern "C"

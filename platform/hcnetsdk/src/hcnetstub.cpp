#include <hcnetsdk/hcnetsdk.h>

// Stub bodies: every call fails until the library talks to devsim.

extern "C" {

int32_t NET_DVR_Init(void)
{
    return 0;
}

int32_t NET_DVR_Cleanup(void)
{
    return 0;
}

uint32_t NET_DVR_GetSDKVersion(void)
{
    return 0;
}

uint32_t NET_DVR_GetLastError(void)
{
    return 0;
}

int32_t NET_DVR_SetDVRMessageCallBack_V30(HikMessageCallback, void *)
{
    return 0;
}

int32_t NET_DVR_Login_V40(HikLoginBlock *, HikLoginOutput *)
{
    return -1;
}

int32_t NET_DVR_Logout(int32_t)
{
    return 0;
}

int32_t NET_DVR_SetupAlarmChan_V41(int32_t, HikAlarmSetup *)
{
    return -1;
}

int32_t NET_DVR_CloseAlarmChan_V30(int32_t)
{
    return 0;
}

int32_t NET_DVR_GetDeviceConfig(int32_t, uint32_t, uint32_t, void *, uint32_t, void *, void *, uint32_t)
{
    return 0;
}

int32_t NET_DVR_GetDeviceAbility(int32_t, uint32_t, char *, uint32_t, char *, uint32_t)
{
    return 0;
}

int32_t NET_DVR_SetCapturePictureMode(uint32_t)
{
    return 0;
}

int32_t NET_DVR_RealPlay_V40(int32_t, HikPreviewInfo *, HikRealDataCallback, void *)
{
    return -1;
}

int32_t NET_DVR_StopRealPlay(int32_t)
{
    return 0;
}

int32_t NET_DVR_OpenSound(int32_t)
{
    return 0;
}

int32_t NET_DVR_CloseSound(void)
{
    return 0;
}

int32_t NET_DVR_SaveRealData(int32_t, char *)
{
    return 0;
}

int32_t NET_DVR_StopSaveRealData(int32_t)
{
    return 0;
}

int32_t NET_DVR_CapturePicture(int32_t, char *)
{
    return 0;
}

int32_t NET_DVR_PTZControlWithSpeed_Other(int32_t, int32_t, uint32_t, uint32_t, uint32_t)
{
    return 0;
}

int32_t NET_DVR_PTZPreset_Other(int32_t, int32_t, uint32_t, uint32_t)
{
    return 0;
}

int32_t NET_DVR_PTZCruise_Other(int32_t, int32_t, uint32_t, uint8_t, uint8_t, uint16_t)
{
    return 0;
}

int32_t NET_DVR_FindFile_V40(int32_t, HikFindCondition *)
{
    return -1;
}

int32_t NET_DVR_FindNextFile_V40(int32_t, HikFindRecord *)
{
    return -1;
}

int32_t NET_DVR_FindClose_V30(int32_t)
{
    return 0;
}

int32_t NET_DVR_GetFileByName(int32_t, char *, char *)
{
    return -1;
}

int32_t NET_DVR_GetFileByTime_V40(int32_t, char *, HikDownloadCondition *)
{
    return -1;
}

int32_t NET_DVR_GetDownloadPos(int32_t)
{
    return -1;
}

int32_t NET_DVR_StopGetFile(int32_t)
{
    return 0;
}

int32_t NET_DVR_PlayBackByName(int32_t, char *, HikWindow)
{
    return -1;
}

int32_t NET_DVR_PlayBackByTime_V40(int32_t, HikPlaybackRecord *)
{
    return -1;
}

int32_t NET_DVR_PlayBackControl_V40(int32_t, uint32_t, void *, uint32_t, void *, uint32_t *)
{
    return 0;
}

int32_t NET_DVR_PlayBackControl(int32_t, uint32_t, uint32_t, uint32_t *)
{
    return 0;
}

int32_t NET_DVR_GetPlayBackOsdTime(int32_t, HikTime *)
{
    return 0;
}

int32_t NET_DVR_StopPlayBack(int32_t)
{
    return 0;
}

} // extern "C"

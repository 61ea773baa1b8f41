#pragma once

// Entry points of the Dahua adapter (vendor type 2): the same shapes as the
// maker's wrapper. Connections are real (lock, session set); logins and the
// operations behind them are refused until the adapter talks to its library.

#include "sdk/wrapper_api.h"

extern "C" {

void *dhCreateConnection(void);
int32_t dhDestroyConnection(void *connection);
int32_t dhLogin(const LoginCallRecord *call);
int32_t dhLogout(void *connection);
int32_t dhPtzControl(void *connection, const char *json);
int32_t dhGetDeviceInfo(void *connection, char *buffer, int32_t size);
int32_t dhGetDeviceInfoField(void *connection);
int32_t dhGetAbilityByte2(void *connection);
void *dhSearchRecordByDay(void *connection, const char *json, WrapperStatusCallback callback, void *user);
void *dhSearchRecordByMonth(void *connection, const char *json, WrapperStatusCallback callback, void *user);
void *dhDownloadByFile(void *connection, const char *json, WrapperStatusCallback callback, void *user);
void *dhDownloadByTime(void *connection, const char *json, WrapperStatusCallback callback, void *user);
void *dhOpenPreview(const PreviewOpenRecord *record);
void *dhOpenRemotePlayback(const PlaybackOpenRecord *record);
void *dh_local_playback_create(const LocalPlaybackRecord *record);
int32_t dhGetFileTimeRange(const char *path, char *out, int32_t size);
int32_t dhStartDeviceSearch(const char *json, WrapperSearchCallback callback, void *user);
int32_t dhStopDeviceSearch(void);

} // extern "C"

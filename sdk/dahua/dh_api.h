#pragma once

// Entry points of the Dahua adapter (vendor type 2): the same shapes as the
// maker's wrapper. Handles are the addresses of the adapter's objects.

#include "sdk/wrapper_api.h"

extern "C" {

void *dhCreateConnection(void);
// Logs the device out, ends its instances and waits for its login thread first.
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
// The next file of a local playback's list; false always (also for null).
bool dhLocalPlayNotify(void *session);
int32_t dhGetFileTimeRange(const char *path, char *out, int32_t size);
int32_t dhStartDeviceSearch(const char *json, WrapperSearchCallback callback, void *user);
int32_t dhStopDeviceSearch(void);

} // extern "C"

#pragma once

// Entry points of the Hikvision adapter (vendor type 1): the same shapes as the
// maker's wrapper, through the Hikvision network and play libraries.

#include "sdk/wrapper_api.h"

extern "C" {

void *hikCreateConnection(void);
int32_t hikDestroyConnection(void *connection);
int32_t hikLogin(const LoginCallRecord *call);
int32_t hikLogout(void *connection);
int32_t hikPtzControl(void *connection, const char *json);
int32_t hikGetDeviceInfo(void *connection, char *buffer, int32_t size);
int32_t hikGetDeviceKind(void *connection);
int32_t hikGetAbilityByte(void *connection);
int32_t hikGetAbilityByte2(void *connection);
int32_t hikSendSimpleCommand(void *connection, const SimpleCommandInput *command);
void *hikSearchRecordByDay(void *connection, const char *json, WrapperStatusCallback callback, void *user);
void *hikSearchRecordByMonth(void *connection, const char *json, WrapperStatusCallback callback, void *user);
void *hikDownloadByFile(void *connection, const char *json, WrapperStatusCallback callback, void *user);
void *hikDownloadByTime(void *connection, const char *json, WrapperStatusCallback callback, void *user);
void *hikOpenPreview(const PreviewOpenRecord *record);
void *hikOpenRemotePlayback(const PlaybackOpenRecord *record);
void *hik_local_playback_create(const LocalPlaybackRecord *record);
int32_t hikGetFileTimeRange(const char *path, char *out, int32_t size);
// Moves a local playback of a file list to its next file; false for null.
bool hikLocalPlayNotify(void *instance);

} // extern "C"

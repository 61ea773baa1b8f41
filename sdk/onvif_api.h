#pragma once

// Entry points of the ONVIF adapter (vendor type 3): the same shapes as the
// maker's wrapper. Connections are real (lock, session set); logins and the
// operations behind them are refused until the adapter talks to its library.

#include "sdk/wrapper_api.h"

extern "C" {

void *onvifCreateConnection(void);
int32_t onvifDestroyConnection(void *connection);
int32_t onvifLogin(const LoginCallRecord *call);
int32_t onvifLogout(void *connection);
int32_t onvifPtzControl(void *connection, const char *json);
int32_t onvifGetDeviceInfo(void *connection, char *buffer, int32_t size);
int32_t onvifCapturePicture(void *connection, const char *json);
int32_t onvifGetDeviceInfoField(void *connection);
int32_t onvifGetAbilityByte2(void *connection);
int32_t onvifQueryParam(void *connection, const char *request, char *out, int32_t size);
int32_t onvifSetParam(void *connection, const char *request, const char *unused);
int32_t onvifGetCapabilities(void *connection, char *out, int32_t size);
void *onvifOpenPreview(const PreviewOpenRecord *record);
int32_t onvif_search_start(WrapperSearchCallback callback, void *user);
int32_t onvif_search_stop(void);

} // extern "C"

#pragma once

// Entry points of the ONVIF adapter (vendor type 3): the same shapes as the
// maker's wrapper, over the ONVIF library ZUZiredi64 and, for the live
// streams, the play library. Handles are the addresses of the adapter's
// objects; a null handle answers -4 (-1 for the two counts, null for a
// preview). The search start answers -1 without a callback or searcher; its
// results, then one null text, reach the callback on the library's thread.

#include "sdk/wrapper_api.h"

// First: its search start record has the name of the search start entry
// below, and is only found under that name when declared before it.
#include <zuziredi.h>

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

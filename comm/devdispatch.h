#pragma once

// One flat function per device operation: routes the call by vendor type
// (0 the maker's SDK wrapper, 1 Hikvision, 2 Dahua, 3 ONVIF) and passes the
// arguments through unchanged. No state, no lock, no events. A vendor that
// lacks the operation answers -1 (or null, or the value given per function);
// a null session handle gives -5 without a call.

#include "sdk/wrapper_api.h"

#include <QtGlobal>

// Connection operations.
void *devCreateConnection(int vendorType);
int devDestroyConnection(int vendorType, void *connection);
int devLogin(int vendorType, void *connection, const char *json, WrapperStatusCallback statusCallback,
             WrapperMessageCallback messageCallback, WrapperRawAlarmCallback alarmCallback, void *user);
int devLogout(int vendorType, void *connection);
int devResetConnection(int vendorType, void *connection);
int devPtzControl(int vendorType, void *connection, const char *json);
int devCaptureFromDevice(int vendorType, void *connection, const char *json);
int devGetDeviceInfo(int vendorType, void *connection, char *buffer, int size);
int devGetDeviceInfoField(int vendorType, void *connection);
int devGetAbilityByte(int vendorType, void *connection);
int devGetAbilityByte2(int vendorType, void *connection);
int devQueryParam(int vendorType, void *connection, const char *request, char *out, int size);
int devSetParam(int vendorType, void *connection, const char *header, const char *data);
int devQueryParamDirect(int vendorType, void *connection, const char *request, char *out, int size);
int devSetParamDirect(int vendorType, void *connection, const char *request);
int devOnvifRequest(int vendorType, void *connection, char *out, int size);
int devRemoteTest(int vendorType, void *connection, int command, const char *json,
                  WrapperRemoteTestCallback callback, void *context);
int devSendSimpleCommand(int vendorType, void *connection, SimpleCommandInput *command);
int devAsyncQueryParamJson(int vendorType, void *connection, AsyncJsonParamRequest *request);
int devAsyncSetParamJson(int vendorType, void *connection, AsyncJsonParamRequest *request);
int devStopAsyncParamJson(int vendorType, void *connection, int handle);
void *devSearchRecordByDay(int vendorType, void *connection, const char *json,
                           WrapperStatusCallback callback, void *context);
void *devSearchRecordByMonth(int vendorType, void *connection, const char *json,
                             WrapperStatusCallback callback, void *context);
void *devDownloadByFile(int vendorType, void *connection, const char *json,
                        WrapperStatusCallback callback, void *context);
void *devDownloadByTime(int vendorType, void *connection, const char *json,
                        WrapperStatusCallback callback, void *context);
void *devStartTalk(int vendorType, void *connection, const char *json,
                   WrapperStatusCallback callback, void *context);
void *devStartUpgrade(int vendorType, void *connection, const char *json,
                      WrapperProgressCallback callback, void *context);

// Start operations with a record.
void *devOpenPreview(int vendorType, PreviewOpenRecord *record);
void *devOpenRemotePlayback(int vendorType, PlaybackOpenRecord *record);
void *devStartFaceAlarmReport(int vendorType, FaceSessionRecord *record);
void *devStartFaceParamSession(int vendorType, FaceSessionRecord *record);
void *devStartSyncPlayback(int vendorType, SyncPlaybackRecord *record);
void *devStartP2pTunnel(int vendorType, const char *json, WrapperStatusCallback callback, void *context);
void *devConvertFileType(int vendorType, const char *json, WrapperConvertCallback callback, void *user);
void *devOpenLocalPlayback(int vendorType, LocalPlaybackRecord *record);

// Session operations.
int devSwitchStreamType(int vendorType, void *session, const char *json);
int devPlaybackControl(int vendorType, void *session, const char *json);
int devSeekTime(int vendorType, void *session, const char *json);
int devOpenSound(int vendorType, void *session);
int devCloseSound(int vendorType, void *session);
int devSetVolume(int vendorType, void *session, int volume);
int devGetVolume(int vendorType, void *session);
int devStartLocalRecord(int vendorType, void *session, const char *json);
int devStopLocalRecord(int vendorType, void *session, RecordInfo *info);
int devSwitchRecordFile(int vendorType, void *session, const char *json);
int devCapturePicture(int vendorType, void *session, const char *json);
int devGetPlayedTimeText(int vendorType, void *session, char *buffer, int size);
int devGetPlayedSeconds(int vendorType, void *session);
int devSetDisplayProportion(int vendorType, void *session, const char *json);
int devSetViewArea(int vendorType, void *session, ViewArea *area);
int devSetDrawColor(int vendorType, void *session, WrapperDrawColor colour, const void *shape);
int devDrawRect(int vendorType, void *session, const void *shape, int value);
int devDrawLine(int vendorType, void *session, const void *shape, int value);
int devDrawSolidRect(int vendorType, void *session, const void *shape, int value, float alpha);
int devDrawHollowCircle(int vendorType, void *session, const void *shape, int value);
int devDrawText(int vendorType, void *session, const void *shape, const char *text);
int devDrawPicture(int vendorType, void *session, qint64 first, qint64 second, double value);
int devDeletePicture(int vendorType, void *session, qint64 id);
qint64 devUploadPictureFromMemory(int vendorType, void *session, const uint8_t *bytes, int size);
int devSetFishMode(int vendorType, void *session, int mode);
int devFishMouseControl(int vendorType, void *session, const char *json);
int devFishPtzControl(int vendorType, void *session, const char *json);
int devSendInstanceData(int vendorType, void *session, const char *data, int length);
int devStopInstance(int vendorType, void *session);

// Closing operations: the session's owner connection decides the path.
int devClosePreview(int vendorType, void *session);
int devCloseRemotePlayback(int vendorType, void *session);
int devStopSearchOrDownload(int vendorType, void *session);
int devReleaseSession(int vendorType, void *session);

// Global and LAN search operations.
int devInit(int vendorType, const char *json);
int devClearPlayFlag(int vendorType);
int devSearchDevice(int vendorType, const char *json, WrapperSearchCallback callback, void *search);
int devStopSearch(int vendorType);
int devModifyDevice(int vendorType, const char *json);

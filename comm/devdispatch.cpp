// Vendor dispatch: 0 the maker's SDK wrapper, 1 Hikvision, 2 Dahua, 3 ONVIF.

#include "comm/devdispatch.h"

#include "sdk/adapter_connection.h"
#include "sdk/dahua/dh_api.h"
#include "sdk/dahua/dh_base_instance.h"
#include "sdk/hikvision/hik_api.h"
#include "sdk/hikvision/hik_base_instance.h"
#include "sdk/maker/base_instance.h"
#include "sdk/maker/wrapper_connection.h"
#include "sdk/onvif/onvif_api.h"
#include "sdk/onvif/onvif_base_instance.h"

#include <cstring>

namespace devdispatch {

enum Vendor { Maker = 0, Hikvision = 1, Dahua = 2, Onvif = 3 };

base_instance *wrapperSession(void *session)
{
    return static_cast<base_instance *>(session);
}

adapter_instance *adapterSession(void *session)
{
    return static_cast<adapter_instance *>(session);
}

// The connection whose set holds an adapter session: the Hikvision and ONVIF
// sessions keep it in their common base, the Dahua session with its login.
adapter_connection *adapterOwner(int vendorType, void *session)
{
    switch (vendorType) {
    case Hikvision:
        return static_cast<hik_base_instance *>(session)->ownerConnection();
    case Dahua:
        return static_cast<dh_base_instance *>(session)->loginConnection();
    case Onvif:
        return static_cast<onvif_base_instance *>(session)->ownerConnection();
    default:
        return nullptr;
    }
}

// The login record handed to the vendor: the call, then room that stays zero.
struct LoginRecordWithReserve
{
    LoginCallRecord call;
    unsigned char reserved[256];
};

} // namespace devdispatch

void *devCreateConnection(int vendorType)
{
    switch (vendorType) {
    case devdispatch::Maker: return wrapperCreateConnection();
    case devdispatch::Hikvision: return hikCreateConnection();
    case devdispatch::Dahua: return dhCreateConnection();
    case devdispatch::Onvif: return onvifCreateConnection();
    default: return nullptr;
    }
}

int devDestroyConnection(int vendorType, void *connection)
{
    switch (vendorType) {
    case devdispatch::Maker: return wrapperDestroyConnection(connection);
    case devdispatch::Hikvision: return hikDestroyConnection(connection);
    case devdispatch::Dahua: return dhDestroyConnection(connection);
    case devdispatch::Onvif: return onvifDestroyConnection(connection);
    default: return -1;
    }
}

int devLogin(int vendorType, void *connection, const char *json, WrapperStatusCallback statusCallback,
             WrapperMessageCallback messageCallback, WrapperRawAlarmCallback alarmCallback, void *user)
{
    devdispatch::LoginRecordWithReserve record;
    std::memset(&record, 0, sizeof record);
    record.call.connection = connection;
    record.call.request = json;
    record.call.statusCallback = statusCallback;
    record.call.messageCallback = messageCallback;
    record.call.rawAlarmCallback = alarmCallback;
    record.call.user = user;
    switch (vendorType) {
    case devdispatch::Maker: return wrapperLogin(&record.call);
    case devdispatch::Hikvision: return hikLogin(&record.call);
    case devdispatch::Dahua: return dhLogin(&record.call);
    case devdispatch::Onvif: return onvifLogin(&record.call);
    default: return -1;
    }
}

int devLogout(int vendorType, void *connection)
{
    switch (vendorType) {
    case devdispatch::Maker: return wrapperLogout(connection);
    case devdispatch::Hikvision: return hikLogout(connection);
    case devdispatch::Dahua: return dhLogout(connection);
    case devdispatch::Onvif: return onvifLogout(connection);
    default: return -1;
    }
}

int devResetConnection(int vendorType, void *connection)
{
    return vendorType == devdispatch::Maker ? wrapperResetConnection(connection) : -1;
}

int devPtzControl(int vendorType, void *connection, const char *json)
{
    switch (vendorType) {
    case devdispatch::Maker: return wrapperPtzControl(connection, json);
    case devdispatch::Hikvision: return hikPtzControl(connection, json);
    case devdispatch::Dahua: return dhPtzControl(connection, json);
    case devdispatch::Onvif: return onvifPtzControl(connection, json);
    default: return -1;
    }
}

int devCaptureFromDevice(int vendorType, void *connection, const char *json)
{
    switch (vendorType) {
    case devdispatch::Maker: return wrapperCaptureFromDevice(connection, json);
    case devdispatch::Onvif: return onvifCapturePicture(connection, json);
    default: return -1;
    }
}

int devGetDeviceInfo(int vendorType, void *connection, char *buffer, int size)
{
    switch (vendorType) {
    case devdispatch::Maker: return wrapperGetDeviceInfo(connection, buffer, size);
    case devdispatch::Hikvision: return hikGetDeviceInfo(connection, buffer, size);
    case devdispatch::Dahua: return dhGetDeviceInfo(connection, buffer, size);
    case devdispatch::Onvif: return onvifGetDeviceInfo(connection, buffer, size);
    default: return -1;
    }
}

int devGetDeviceInfoField(int vendorType, void *connection)
{
    switch (vendorType) {
    case devdispatch::Maker: return wrapperGetDeviceClass(connection);
    case devdispatch::Hikvision: return hikGetDeviceKind(connection);
    case devdispatch::Dahua: return dhGetDeviceInfoField(connection);
    case devdispatch::Onvif: return onvifGetDeviceInfoField(connection);
    default: return -1;
    }
}

int devGetAbilityByte(int vendorType, void *connection)
{
    switch (vendorType) {
    case devdispatch::Maker: return wrapperGetAbilityByte(connection);
    case devdispatch::Hikvision: return hikGetAbilityByte(connection);
    case devdispatch::Dahua:
    case devdispatch::Onvif: return 0;
    default: return -1;
    }
}

int devGetAbilityByte2(int vendorType, void *connection)
{
    switch (vendorType) {
    case devdispatch::Maker: return wrapperGetAbilityByte2(connection);
    case devdispatch::Hikvision: return hikGetAbilityByte2(connection);
    case devdispatch::Dahua: return dhGetAbilityByte2(connection);
    case devdispatch::Onvif: return onvifGetAbilityByte2(connection);
    default: return -1;
    }
}

int devQueryParam(int vendorType, void *connection, const char *request, char *out, int size)
{
    switch (vendorType) {
    case devdispatch::Maker: return wrapperGetParam(connection, request, out, size);
    case devdispatch::Onvif: return onvifQueryParam(connection, request, out, size);
    default: return -1;
    }
}

int devSetParam(int vendorType, void *connection, const char *header, const char *data)
{
    switch (vendorType) {
    case devdispatch::Maker: return wrapperSetParam(connection, header, data);
    // The ONVIF set takes the whole request in its header text.
    case devdispatch::Onvif: return onvifSetParam(connection, header, nullptr);
    default: return -1;
    }
}

int devQueryParamDirect(int vendorType, void *connection, const char *request, char *out, int size)
{
    return vendorType == devdispatch::Onvif ? onvifQueryParam(connection, request, out, size) : -1;
}

int devSetParamDirect(int vendorType, void *connection, const char *request)
{
    return vendorType == devdispatch::Onvif ? onvifSetParam(connection, request, nullptr) : -1;
}

int devOnvifRequest(int vendorType, void *connection, char *out, int size)
{
    return vendorType == devdispatch::Onvif ? onvifGetCapabilities(connection, out, size) : -1;
}

int devRemoteTest(int vendorType, void *connection, int command, const char *json,
                  WrapperRemoteTestCallback callback, void *context)
{
    return vendorType == devdispatch::Maker ? wrapperRemoteTest(connection, command, json, callback, context)
                                            : -1;
}

int devSendSimpleCommand(int vendorType, void *connection, SimpleCommandInput *command)
{
    switch (vendorType) {
    case devdispatch::Maker: return wrapperSimpleCommand(connection, command);
    case devdispatch::Hikvision: return hikSendSimpleCommand(connection, command);
    default: return -1;
    }
}

int devAsyncQueryParamJson(int vendorType, void *connection, AsyncJsonParamRequest *request)
{
    return vendorType == devdispatch::Maker ? wrapperAsyncQueryParamJson(connection, request) : 0;
}

int devAsyncSetParamJson(int vendorType, void *connection, AsyncJsonParamRequest *request)
{
    return vendorType == devdispatch::Maker ? wrapperAsyncSetParamJson(connection, request) : 0;
}

int devStopAsyncParamJson(int vendorType, void *connection, int handle)
{
    return vendorType == devdispatch::Maker ? wrapperStopAsyncParamJson(connection, handle) : -1;
}

void *devSearchRecordByDay(int vendorType, void *connection, const char *json,
                           WrapperStatusCallback callback, void *context)
{
    switch (vendorType) {
    case devdispatch::Maker: return wrapperSearchRecordByDay(connection, json, callback, context);
    case devdispatch::Hikvision: return hikSearchRecordByDay(connection, json, callback, context);
    case devdispatch::Dahua: return dhSearchRecordByDay(connection, json, callback, context);
    default: return nullptr;
    }
}

void *devSearchRecordByMonth(int vendorType, void *connection, const char *json,
                             WrapperStatusCallback callback, void *context)
{
    switch (vendorType) {
    case devdispatch::Maker: return wrapperSearchRecordByMonth(connection, json, callback, context);
    case devdispatch::Hikvision: return hikSearchRecordByMonth(connection, json, callback, context);
    case devdispatch::Dahua: return dhSearchRecordByMonth(connection, json, callback, context);
    default: return nullptr;
    }
}

void *devDownloadByFile(int vendorType, void *connection, const char *json,
                        WrapperStatusCallback callback, void *context)
{
    switch (vendorType) {
    case devdispatch::Maker: return wrapperDownloadByFile(connection, json, callback, context);
    case devdispatch::Hikvision: return hikDownloadByFile(connection, json, callback, context);
    case devdispatch::Dahua: return dhDownloadByFile(connection, json, callback, context);
    default: return nullptr;
    }
}

void *devDownloadByTime(int vendorType, void *connection, const char *json,
                        WrapperStatusCallback callback, void *context)
{
    switch (vendorType) {
    case devdispatch::Maker: return wrapperDownloadByTime(connection, json, callback, context);
    case devdispatch::Hikvision: return hikDownloadByTime(connection, json, callback, context);
    case devdispatch::Dahua: return dhDownloadByTime(connection, json, callback, context);
    default: return nullptr;
    }
}

void *devStartTalk(int vendorType, void *connection, const char *json,
                   WrapperStatusCallback callback, void *context)
{
    return vendorType == devdispatch::Maker ? wrapperStartTalk(connection, json, callback, context) : nullptr;
}

void *devStartUpgrade(int vendorType, void *connection, const char *json,
                      WrapperProgressCallback callback, void *context)
{
    return vendorType == devdispatch::Maker ? wrapperStartUpgrade(connection, json, callback, context)
                                            : nullptr;
}

void *devOpenPreview(int vendorType, PreviewOpenRecord *record)
{
    switch (vendorType) {
    case devdispatch::Maker: return wrapperOpenPreview(record);
    case devdispatch::Hikvision: return hikOpenPreview(record);
    case devdispatch::Dahua: return dhOpenPreview(record);
    case devdispatch::Onvif: return onvifOpenPreview(record);
    default: return nullptr;
    }
}

void *devOpenRemotePlayback(int vendorType, PlaybackOpenRecord *record)
{
    switch (vendorType) {
    case devdispatch::Maker: return wrapperOpenRemotePlayback(record);
    case devdispatch::Hikvision: return hikOpenRemotePlayback(record);
    case devdispatch::Dahua: return dhOpenRemotePlayback(record);
    default: return nullptr;
    }
}

void *devStartFaceAlarmReport(int vendorType, FaceSessionRecord *record)
{
    return vendorType == devdispatch::Maker ? wrapperStartFaceAlarmReport(record) : nullptr;
}

void *devStartFaceParamSession(int vendorType, FaceSessionRecord *record)
{
    return vendorType == devdispatch::Maker ? wrapperStartFaceParamSession(record) : nullptr;
}

void *devStartSyncPlayback(int vendorType, SyncPlaybackRecord *record)
{
    return vendorType == devdispatch::Maker ? wrapperStartSyncPlayback(record) : nullptr;
}

void *devStartP2pTunnel(int vendorType, const char *json, WrapperStatusCallback callback, void *context)
{
    return vendorType == devdispatch::Maker ? wrapperStartP2pTunnel(json, callback, context) : nullptr;
}

void *devConvertFileType(int vendorType, const char *json, WrapperConvertCallback callback, void *user)
{
    return vendorType == devdispatch::Maker ? wrapperConvertFileType(json, callback, user) : nullptr;
}

void *devOpenLocalPlayback(int vendorType, LocalPlaybackRecord *record)
{
    switch (vendorType) {
    case devdispatch::Maker: return wrapperOpenLocalPlayback(record);
    case devdispatch::Hikvision: return hik_local_playback_create(record);
    case devdispatch::Dahua: return dh_local_playback_create(record);
    default: return nullptr;
    }
}

int devSwitchStreamType(int vendorType, void *session, const char *json)
{
    if (vendorType < devdispatch::Maker || vendorType > devdispatch::Onvif)
        return -1;
    if (!session)
        return -5;
    if (vendorType == devdispatch::Maker)
        return devdispatch::wrapperSession(session)->switchStream(json);
    return devdispatch::adapterSession(session)->start_stream(json);
}

int devPlaybackControl(int vendorType, void *session, const char *json)
{
    if (vendorType < devdispatch::Maker || vendorType > devdispatch::Dahua)
        return -1;
    if (!session)
        return -5;
    if (vendorType == devdispatch::Maker)
        return devdispatch::wrapperSession(session)->setOperation(json);
    return devdispatch::adapterSession(session)->set_speed(json);
}

int devSeekTime(int vendorType, void *session, const char *json)
{
    if (vendorType < devdispatch::Maker || vendorType > devdispatch::Dahua)
        return -1;
    if (!session)
        return -5;
    if (vendorType == devdispatch::Maker)
        return devdispatch::wrapperSession(session)->seekTime(json);
    return devdispatch::adapterSession(session)->seek_time(json);
}

int devOpenSound(int vendorType, void *session)
{
    if (vendorType == devdispatch::Maker)
        return wrapperOpenSound(session);
    if (vendorType < devdispatch::Hikvision || vendorType > devdispatch::Onvif)
        return -1;
    return session ? devdispatch::adapterSession(session)->open_sound() : -5;
}

int devCloseSound(int vendorType, void *session)
{
    if (vendorType == devdispatch::Maker)
        return wrapperCloseSound(session);
    if (vendorType < devdispatch::Hikvision || vendorType > devdispatch::Onvif)
        return -1;
    return session ? devdispatch::adapterSession(session)->close_sound() : -5;
}

int devSetVolume(int vendorType, void *session, int volume)
{
    if (vendorType == devdispatch::Maker)
        return wrapperSetPlayVolume(session, volume);
    if (vendorType < devdispatch::Hikvision || vendorType > devdispatch::Onvif)
        return -1;
    return session ? devdispatch::adapterSession(session)->set_volume(volume) : -5;
}

int devGetVolume(int vendorType, void *session)
{
    return vendorType == devdispatch::Maker ? wrapperGetPlayVolume(session) : -1;
}

int devStartLocalRecord(int vendorType, void *session, const char *json)
{
    if (vendorType == devdispatch::Maker)
        return wrapperStartLocalRecord(session, json);
    if (vendorType < devdispatch::Hikvision || vendorType > devdispatch::Onvif)
        return -1;
    return session ? devdispatch::adapterSession(session)->start_record(json) : -5;
}

int devStopLocalRecord(int vendorType, void *session, RecordInfo *info)
{
    if (vendorType == devdispatch::Maker)
        return wrapperStopLocalRecord(session, info);
    if (vendorType < devdispatch::Hikvision || vendorType > devdispatch::Onvif)
        return -1;
    return session ? devdispatch::adapterSession(session)->stop_record() : -5;
}

int devSwitchRecordFile(int vendorType, void *session, const char *json)
{
    return vendorType == devdispatch::Maker ? wrapperSwitchRecordFile(session, json) : -1;
}

int devCapturePicture(int vendorType, void *session, const char *json)
{
    if (vendorType == devdispatch::Maker)
        return wrapperCapturePicture(session, json);
    if (vendorType < devdispatch::Hikvision || vendorType > devdispatch::Onvif)
        return -1;
    return session ? devdispatch::adapterSession(session)->capture_picture(json) : -5;
}

int devGetPlayedTimeText(int vendorType, void *session, char *buffer, int size)
{
    switch (vendorType) {
    case devdispatch::Maker:
    case devdispatch::Onvif:
        return wrapperGetPlayedTimeText(session, buffer, size);
    case devdispatch::Hikvision:
    case devdispatch::Dahua:
        return session ? devdispatch::adapterSession(session)->play_time_text(buffer, size) : -5;
    default:
        return -1;
    }
}

int devGetPlayedSeconds(int vendorType, void *session)
{
    switch (vendorType) {
    case devdispatch::Maker:
        return wrapperGetPlayedMilliseconds(session);
    case devdispatch::Dahua:
        return session ? devdispatch::adapterSession(session)->play_time_value() : 0;
    default:
        return 0;
    }
}

int devSetDisplayProportion(int vendorType, void *session, const char *json)
{
    return vendorType == devdispatch::Maker ? wrapperSetDisplayProportion(session, json) : -1;
}

int devSetViewArea(int vendorType, void *session, ViewArea *area)
{
    if (vendorType == devdispatch::Maker)
        return wrapperSetViewArea(session, area);
    if (vendorType == devdispatch::Onvif)
        return session ? devdispatch::adapterSession(session)->set_view_area(area) : -5;
    return -1;
}

int devSetDrawColor(int vendorType, void *session, WrapperDrawColor colour, const void *shape)
{
    if (vendorType == devdispatch::Maker)
        return wrapperSetColor(session, colour, shape);
    if (vendorType == devdispatch::Onvif)
        return session ? devdispatch::adapterSession(session)->set_draw_color(&colour, shape) : -5;
    return -1;
}

int devDrawRect(int vendorType, void *session, const void *shape, int value)
{
    if (vendorType == devdispatch::Maker)
        return wrapperDrawRect(session, shape, value);
    if (vendorType == devdispatch::Onvif)
        return session ? devdispatch::adapterSession(session)->draw_rect(shape, value) : -5;
    return -1;
}

int devDrawLine(int vendorType, void *session, const void *shape, int value)
{
    return vendorType == devdispatch::Maker ? wrapperDrawLine(session, shape, value) : -1;
}

int devDrawSolidRect(int vendorType, void *session, const void *shape, int value, float alpha)
{
    return vendorType == devdispatch::Maker ? wrapperDrawSolidRect(session, shape, value, alpha) : -1;
}

int devDrawHollowCircle(int vendorType, void *session, const void *shape, int value)
{
    return vendorType == devdispatch::Maker ? wrapperDrawHollowCircle(session, shape, value) : -1;
}

int devDrawText(int vendorType, void *session, const void *shape, const char *text)
{
    return vendorType == devdispatch::Maker ? wrapperDrawText(session, shape, text) : -1;
}

int devDrawPicture(int vendorType, void *session, qint64 first, qint64 second, double value)
{
    return vendorType == devdispatch::Maker ? wrapperDrawPicture(session, first, second, value) : -1;
}

int devDeletePicture(int vendorType, void *session, qint64 id)
{
    return vendorType == devdispatch::Maker ? wrapperDeletePicture(session, id) : -1;
}

qint64 devUploadPictureFromMemory(int vendorType, void *session, const uint8_t *bytes, int size)
{
    return vendorType == devdispatch::Maker ? wrapperUploadPictureFromMemory(session, bytes, size) : 0;
}

int devSetFishMode(int vendorType, void *session, int mode)
{
    return vendorType == devdispatch::Maker ? wrapperSetFishMode(session, mode) : -1;
}

int devFishMouseControl(int vendorType, void *session, const char *json)
{
    return vendorType == devdispatch::Maker ? wrapperFishMouseControl(session, json) : -1;
}

int devFishPtzControl(int vendorType, void *session, const char *json)
{
    return vendorType == devdispatch::Maker ? wrapperFishPtzControl(session, json) : -1;
}

int devSendInstanceData(int vendorType, void *session, const char *data, int length)
{
    if (vendorType != devdispatch::Maker)
        return -1;
    return session ? devdispatch::wrapperSession(session)->sendJson(data, length) : -5;
}

int devStopInstance(int vendorType, void *session)
{
    return vendorType == devdispatch::Maker ? wrapperStopInstance(session) : -1;
}

int devClosePreview(int vendorType, void *session)
{
    if (vendorType < devdispatch::Maker || vendorType > devdispatch::Onvif)
        return -1;
    if (!session)
        return -5;
    if (vendorType == devdispatch::Maker) {
        wrapper_connection *owner = devdispatch::wrapperSession(session)->ownerConnection();
        return owner ? wrapperReleaseInstance(owner, session) : -5;
    }
    adapter_connection *owner = devdispatch::adapterOwner(vendorType, session);
    return owner ? destroy_instance(owner, devdispatch::adapterSession(session)) : -5;
}

int devCloseRemotePlayback(int vendorType, void *session)
{
    if (vendorType < devdispatch::Maker || vendorType > devdispatch::Dahua)
        return -1;
    if (!session)
        return -5;
    if (vendorType == devdispatch::Maker) {
        wrapper_connection *owner = devdispatch::wrapperSession(session)->ownerConnection();
        return owner ? wrapperReleaseInstance(owner, session) : wrapperCloseSyncMember(session, session);
    }
    adapter_connection *owner = devdispatch::adapterOwner(vendorType, session);
    if (owner)
        return destroy_instance(owner, devdispatch::adapterSession(session));
    // A session of another vendor's adapter is stopped and deleted as what it
    // is, never as one of the wrapper's sessions.
    return delete_adapter_instance(devdispatch::adapterSession(session));
}

int devStopSearchOrDownload(int vendorType, void *session)
{
    if (vendorType < devdispatch::Maker || vendorType > devdispatch::Dahua)
        return -1;
    if (!session)
        return -5;
    if (vendorType == devdispatch::Maker) {
        wrapper_connection *owner = devdispatch::wrapperSession(session)->ownerConnection();
        return owner ? wrapperReleaseInstance(owner, session) : -5;
    }
    adapter_connection *owner = devdispatch::adapterOwner(vendorType, session);
    return owner ? destroy_instance(owner, devdispatch::adapterSession(session)) : -5;
}

int devReleaseSession(int vendorType, void *session)
{
    if (vendorType != devdispatch::Maker)
        return -1;
    if (!session)
        return -5;
    wrapper_connection *owner = devdispatch::wrapperSession(session)->ownerConnection();
    return owner ? wrapperReleaseInstance(owner, session) : -5;
}

int devInit(int vendorType, const char *json)
{
    return vendorType == devdispatch::Maker ? wrapperInit(json) : -1;
}

int devClearPlayFlag(int vendorType)
{
    return vendorType == devdispatch::Maker ? wrapperClearPlayFlag() : -1;
}

int devSearchDevice(int vendorType, const char *json, WrapperSearchCallback callback, void *search)
{
    switch (vendorType) {
    case devdispatch::Maker: return wrapperSearchDevice(json, callback, search);
    case devdispatch::Hikvision: return 0;
    case devdispatch::Dahua: return dhStartDeviceSearch(json, callback, search);
    case devdispatch::Onvif: return onvif_search_start(callback, search);
    default: return -1;
    }
}

int devStopSearch(int vendorType)
{
    switch (vendorType) {
    case devdispatch::Dahua: return dhStopDeviceSearch();
    case devdispatch::Onvif: return onvif_search_stop();
    default: return -1;
    }
}

int devModifyDevice(int vendorType, const char *json)
{
    return vendorType == devdispatch::Maker ? wrapperModifyDevice(json) : -1;
}

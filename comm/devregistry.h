#pragma once

// The device layer's registries and the bridge that turns SDK callbacks into
// events posted to receivers on the GUI thread. Five process-wide registries
// (device objects, session callback contexts, remote tasks, local playbacks,
// LAN searches), each under a plain mutex, never nested: every callback looks
// its user pointer up under the registry's mutex and drops the call when the
// pointer is gone; every stop or destroy takes the pointer out before the
// object behind it goes away. A receiver that is destroyed is cleared from every
// registration, so no late callback reaches it.

#include "comm/devmessagequeue.h"
#include "sdk/wrapper_api.h"

#include <QString>

#include <functional>

class QObject;
class devBase;
class ktDev;
class ktDevSearch;
struct SearchStartRecord;
struct StreamOpenRequest;

// One open session started through a device object; the user pointer of the
// session's SDK callbacks and the key of the context map.
struct DevCallbackContext
{
    QObject *receiver = nullptr;
    void *user = nullptr;
    devBase *device = nullptr;
    int opCode = 0;
    void *connection = nullptr;     // null for face sessions and local playbacks
};

struct RemoteTestContext
{
    int command = 0;
    QString requestJson;
    QObject *receiver = nullptr;
};

struct UpgradeContext
{
    QObject *receiver = nullptr;
    void *user = nullptr;
    void *session = nullptr;        // the vendor's upgrade session, null until started
};

// Device objects.
ktDev *createDevice(int vendorType);
// Takes the device out of the registry, drops its queued parameter requests
// (waiting for one that runs), logs it out, frees its remaining callback
// contexts, clears *slot and deletes the device.
void destroyDevice(ktDev **slot);
// Sets *inUse when a live preview or remote playback of the device is open.
// GUI thread only.
void hasOpenStreams(devBase *device, bool *inUse);
// Whether the device object is in the registry (created and not destroyed).
bool isDeviceRegistered(devBase *device);

// A device's login statuses, messages and alarm records wait in a bounded
// queue of their own (DevMessageQueue) and reach the receiver in order on the
// GUI thread. What waits now, and what the queue has replaced or dropped.
struct DeviceMessageStats
{
    int waiting = 0;
    qint64 waitingBytes = 0;
    DevMessageQueue::Counters counters;
    DevMessageQueue::Limits limits;
};
// False when the device never had an event queued (or is destroyed).
bool deviceMessageStats(devBase *device, DeviceMessageStats *stats);

// Session contexts, used by the device object.
void *openStream(devBase *device, int code, StreamOpenRequest *request);
void *startTask(devBase *device, int code, const char *requestJson, QObject *receiver, void *user);
bool isSessionRegistered(devBase *device, void *handle);
DevCallbackContext *takeContext(devBase *device, void *handle);
// For the picture callbacks of a stream that openStream opened: runs action
// with the context while holding the context map's mutex, when the context
// is registered, belongs to a device and still has its receiver; false
// otherwise. The action must not call back into a registry.
bool withStreamContext(void *context, const std::function<void(DevCallbackContext *)> &action);
// Enters a context whose session the caller started (face sessions, tunnels,
// synchronised playback, local playback).
void registerContext(DevCallbackContext *context, void *instance);
// Takes out a context entered before a start that failed; the caller frees it.
void unregisterContext(DevCallbackContext *context);
// Remote tasks (remote tests and upgrades).
void registerRemoteTask(RemoteTestContext *context);
void registerRemoteTask(UpgradeContext *context);
// False when the context was not registered.
bool unregisterRemoteTask(void *context);
// Takes every context of the device out of the context map and frees them;
// called once the vendor logout has stopped the device's sessions.
void sweepDeviceContexts(devBase *device);
// From now on nothing is posted to receiver: its contexts, device objects,
// remote tasks, searches and parameter requests forget it. Called when a
// watched receiver is destroyed.
void forgetReceiver(QObject *receiver);
// Watches receiver so that it is forgotten when destroyed.
void watchReceiver(QObject *receiver);

// Local playbacks: every open local playback (or synchronised local group) has
// a context, with no device and no connection, in the local-playback map under
// the same mutex as the device registry. The entries are in devlocalplay.h.
void registerLocalPlay(DevCallbackContext *context, void *session);
// True when some registered local playback has session as its handle.
bool isLocalPlayRegistered(void *session);
// Takes the first context (in key order) of session out of the map and frees
// it; false when there was none.
bool releaseLocalPlay(void *session);
// For the players' status and draw callbacks (playerStatusCallback in
// localrecord/files posts the status texts through it): runs action with the
// context and its session while holding the map's mutex, when context is a
// registered local playback; false otherwise. The action must not call back into a registry
// (localPlayDrawRect takes no lock and may be called).
bool withLocalPlayContext(void *context, const std::function<void(DevCallbackContext *, void *)> &action);

// LAN searches.
ktDevSearch *createDevSearch(SearchStartRecord *request);
void destroyDevSearch(ktDevSearch **slot);
int devSearchModifyCallback(void *ignored, ktDevSearch *search, const char *json);
// What ktDevSearch::searchResultCallback runs, with the search's
// callbackToken(): under the mutex, the registered search with that token
// posts the text (event 1001); nothing when none has it.
void onDevSearchResult(const char *json, void *token);

// The P2P companion's messages (event 1051) go to the one registered receiver.
void setP2pProcessReceiver(QObject *receiver);
void onP2pProcessMessage(const char *text, void *user);

// SDK callbacks; the user pointer comes last.
void onLoginStatus(const char *text, void *device);
void onDeviceMessage(const char *typeName, const char *json, void *device);
void onAlarmData(uint16_t alarmCode, const uint8_t *bytes, uint32_t length, void *device);
void onStatusText(const char *text, void *context);
void onFaceReportData(const uint8_t *bytes, int32_t length, const char *text, void *context);
void onFaceReportStatus(const char *json, void *context);
void onFaceParamData(const uint8_t *bytes, int32_t length, void *context);
void onFaceParamStatus(const char *text, void *context);
void onRemoteTestResult(int32_t code, const char *text, void *context);
void onUpgradeProgress(const char *text, int32_t unused, void *context);

/*
 * Opens record files in a vendor's player and passes later calls on to that player through the
 * device dispatch. localPlayOpen() creates a callback context and ties it to the session handle in
 * the registry. The control entries look the handle up there first, and localPlayClose() takes it
 * out again. Reading a file's time range works on a path alone and bypasses both the registry and
 * the dispatch.
 */
#include "comm/devlocalplay.h"

#include "comm/devdispatch.h"
#include "comm/devregistry.h"
#include "sdk/dahua/dh_api.h"
#include "sdk/dahua/dh_base_instance.h"
#include "sdk/hikvision/hik_api.h"
#include "sdk/hikvision/hik_base_instance.h"

namespace devlocalplay {

enum Vendor { Maker = 0, Hikvision = 1, Dahua = 2, Onvif = 3 };

// Files recorded from ONVIF devices play in the maker's player.
int playerOf(int vendorType)
{
    // Only 3 is changed, to 0; other values pass through, including unknown ones, which are left
    // to the dispatch.
    return vendorType == Onvif ? Maker : vendorType;
}

} // namespace devlocalplay

void *localPlayOpen(int vendorType, int opCode, LocalPlayOpenRequest *request)
{
    if (!request)
        return nullptr;
    // The context carries receiver, user and opCode to the callbacks. It is allocated on the heap
    // because they use it long after this call, whereas the request and the record below last only
    // for the call.
    auto *context = new DevCallbackContext{request->receiver, request->user, nullptr, opCode, nullptr};
    LocalPlaybackRecord record{};
    record.request = request->requestJson;
    record.window = request->window;
    record.statusCallback = request->statusCallback;
    record.user = context;
    record.drawCallback = request->drawCallback;
    void *session = devOpenLocalPlayback(devlocalplay::playerOf(vendorType), &record);
    if (!session) {
        // Nothing has been registered at this point, so the context is still owned here and would
        // leak.
        delete context;
        return nullptr;
    }
    // From here on the registry knows the handle, and the context is given up with the
    // registration in releaseLocalPlay().
    registerLocalPlay(context, session);
    return session;
}

int localPlayClose(int vendorType, void *session)
{
    // Each playback is closed once: a second close of the same handle would
    // stop and free a player session that is gone.
    if (!isLocalPlayRegistered(session))
        return -1;
    // Still registered while the player stops, so its last status texts arrive.
    devCloseRemotePlayback(devlocalplay::playerOf(vendorType), session);
    releaseLocalPlay(session);
    return -1;
}

void localPlayRegisterSync(void *group)
{
    // The group was opened without a request, so it gets a context with default contents. Its
    // entry exists so that the handle passes the registration check.
    registerLocalPlay(new DevCallbackContext{}, group);
}

int localPlayControl(int vendorType, void *session, const char *json)
{
    // The check covers the handle only. The vendor type is not compared with the one used at
    // opening, so the caller must pass the same one again, here and in the entries below.
    if (!isLocalPlayRegistered(session))
        return -1;
    return devPlaybackControl(devlocalplay::playerOf(vendorType), session, json);
}

int localPlaySeek(int vendorType, void *session, const char *json)
{
    if (!isLocalPlayRegistered(session))
        return -1;
    return devSeekTime(devlocalplay::playerOf(vendorType), session, json);
}

int localPlayEnableSound(int vendorType, void *session, bool on)
{
    if (!isLocalPlayRegistered(session))
        return -1;
    const int player = devlocalplay::playerOf(vendorType);
    // Switching sound on and off are separate dispatch calls, both addressed to the mapped player.
    return on ? devOpenSound(player, session) : devCloseSound(player, session);
}

int localPlaySetVolume(int vendorType, void *session, int volume)
{
    if (!isLocalPlayRegistered(session))
        return -1;
    return devSetVolume(devlocalplay::playerOf(vendorType), session, volume);
}

int localPlayCapturePicture(int vendorType, void *session, const char *json)
{
    if (!isLocalPlayRegistered(session))
        return -1;
    return devCapturePicture(devlocalplay::playerOf(vendorType), session, json);
}

int localPlayStartRecord(int vendorType, void *session, const char *json)
{
    if (!isLocalPlayRegistered(session))
        return -1;
    return devStartLocalRecord(devlocalplay::playerOf(vendorType), session, json);
}

int localPlayStopRecord(int vendorType, void *session)
{
    if (!isLocalPlayRegistered(session))
        return -1;
    return devStopLocalRecord(devlocalplay::playerOf(vendorType), session, nullptr);
}

int localPlaySetViewArea(int vendorType, void *session, ViewArea *area)
{
    if (!isLocalPlayRegistered(session))
        return -1;
    return devSetViewArea(devlocalplay::playerOf(vendorType), session, area);
}

int localPlayDrawRect(int vendorType, void *session, WrapperDrawColor colour, const void *shape, int value)
{
    const int player = devlocalplay::playerOf(vendorType);
    // The colour is set first because devDrawRect() takes none. Only the result of the drawing is
    // returned.
    devSetDrawColor(player, session, colour, shape);
    return devDrawRect(player, session, shape, value);
}

int localPlayGetPlayedTimeText(int vendorType, void *session, char *buffer, int size)
{
    if (!isLocalPlayRegistered(session))
        return -1;
    // The dispatch reads an ONVIF file's time from the maker's player itself.
    return devGetPlayedTimeText(vendorType, session, buffer, size);
}

int localPlaySetFishMode(int vendorType, void *session, int mode)
{
    if (!isLocalPlayRegistered(session))
        return -1;
    // The vendor type goes on unmapped, here and in localPlayFishControl(). Mapped, an ONVIF file
    // would arrive as type 0 and look like one of the maker's own.
    return devSetFishMode(vendorType, session, mode);
}

int localPlayFishControl(int vendorType, void *session, const char *json)
{
    if (!isLocalPlayRegistered(session))
        return -1;
    return devFishMouseControl(vendorType, session, json);
}

bool localPlayNotify(int vendorType, void *session)
{
    if (!isLocalPlayRegistered(session))
        return false;
    // The handle is a void pointer, so the vendor type alone decides the cast. A wrong type would
    // treat one player's object as the other's.
    switch (vendorType) {
    case devlocalplay::Hikvision:
        return static_cast<hik_base_instance *>(session)->play_next_file();
    case devlocalplay::Dahua:
        return static_cast<dh_base_instance *>(session)->play_next_file();
    default:
        return false;
    }
}

int localPlayGetFileTimeRange(int vendorType, const char *filePath, char *out, int size)
{
    // Checked before any vendor's function is called, so a refusal here leaves out unwritten. The
    // same holds for an unknown vendor type.
    if (!filePath || !out || size <= 0)
        return -1;
    switch (vendorType) {
    case devlocalplay::Maker:
    case devlocalplay::Onvif:
        return wrapperGetFileTimeRange(filePath, out, size);
    case devlocalplay::Hikvision:
        return hikGetFileTimeRange(filePath, out, size);
    case devlocalplay::Dahua:
        return dhGetFileTimeRange(filePath, out, size);
    default:
        return -1;
    }
}

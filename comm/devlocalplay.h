#pragma once

// Record files on the PC played through the vendors' players, without a
// device object: the local playback page and the local video player open a
// file, control its playback and close it through these entries. The vendor
// type says whose player decodes the file (0 the maker's, 1 Hikvision's, 2
// Dahua's); files recorded from ONVIF devices (3) play in the maker's player.
// Every open playback is registered in the local-playback map (devregistry.h),
// and the control entries refuse a handle that is not, or no longer, open:
// -1 (false for localPlayNotify) and the debug line "local ssid not exist:".
// GUI thread, except localPlayDrawRect, which the players' draw callbacks call
// while they hold the map's lock (withLocalPlayContext).

#include "sdk/wrapper_api.h"

class QObject;

// Borrowed for the call to localPlayOpen.
struct LocalPlayOpenRequest
{
    QObject *receiver = nullptr;    // target of the playback's events
    void *user = nullptr;
    // The file request in the player's JSON: "file name" (one file) or "file
    // list" ({"path", "begin time", "end time"}), "password" and options.
    const char *requestJson = nullptr;
    void *window = nullptr;         // native window to render into
    WrapperDrawCallback drawCallback = nullptr;     // gets the context as user
    void *unused = nullptr;
    // Gets the status texts and the context; the local playback pages hand
    // playerStatusCallback (localrecord/files), which posts them.
    WrapperStatusCallback statusCallback = nullptr;
};

// Opens the file in the vendor's player and registers the playback; its
// status texts carry opCode (1036) as event type. Null when the player could
// not open the file; nothing is registered then.
void *localPlayOpen(int vendorType, int opCode, LocalPlayOpenRequest *request);
// Stops and deletes the player session, then forgets the playback; -1. A
// handle that is not open is refused without touching the player.
int localPlayClose(int vendorType, void *session);
// Makes a synchronised local group, started by the caller, acceptable to the
// other entries; it is closed with localPlayClose like a single playback.
void localPlayRegisterSync(void *group);

int localPlayControl(int vendorType, void *session, const char *json);
int localPlaySeek(int vendorType, void *session, const char *json);
int localPlayEnableSound(int vendorType, void *session, bool on);
int localPlaySetVolume(int vendorType, void *session, int volume);
int localPlayCapturePicture(int vendorType, void *session, const char *json);
int localPlayStartRecord(int vendorType, void *session, const char *json);
int localPlayStopRecord(int vendorType, void *session);
int localPlaySetViewArea(int vendorType, void *session, ViewArea *area);
// No lock and no registration check: called from the draw callbacks, which
// hold the map's lock and have found their playback.
int localPlayDrawRect(int vendorType, void *session, WrapperDrawColor colour, const void *shape, int value);
int localPlayGetPlayedTimeText(int vendorType, void *session, char *buffer, int size);
// Fisheye operations are offered by the maker's player for its own files only.
int localPlaySetFishMode(int vendorType, void *session, int mode);
int localPlayFishControl(int vendorType, void *session, const char *json);
// The Hikvision and Dahua players move on to the next file of their list; false
// for every other player.
bool localPlayNotify(int vendorType, void *session);
// The time range of a record file (UTF-8 path) as JSON in out; needs no open
// playback. Callers pass a 512-byte buffer.
int localPlayGetFileTimeRange(int vendorType, const char *filePath, char *out, int size);

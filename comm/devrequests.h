#pragma once

// Requests handed to the device object's operations. Every pointer is
// borrowed for the duration of the call; texts are NUL-terminated JSON.

#include "sdk/wrapper_api.h"

#include <QString>

class QObject;

struct DevLoginRequest
{
    QObject *receiver = nullptr;
    void *user = nullptr;
    const char *loginJson = nullptr;    // the vendor's login JSON, built by the session
};

// Live preview and remote playback.
struct StreamOpenRequest
{
    QObject *receiver = nullptr;
    void *user = nullptr;
    const char *options = nullptr;
    void *window = nullptr;
    WrapperDrawCallback drawCallback = nullptr;         // gets the callback context as user
    WrapperPictureCallback frameCallback = nullptr;     // preview only: pictures instead of the window
    void *unused = nullptr;
    WrapperPictureCallback pictureCallback = nullptr;   // preview only
    int pictureParam = 0;                               // pictureCallback installed only when non-zero
};

// Record search, download and talk.
struct DevTaskRequest
{
    QObject *receiver = nullptr;
    void *user = nullptr;
    const char *requestJson = nullptr;
};

struct P2pTunnelRequest
{
    QObject *receiver = nullptr;
    void *user = nullptr;
    int opCode = 0;                     // event type of the tunnel's status texts
    const char *requestJson = nullptr;  // "ip or id", "media port", "p2p type"
};

struct RemoteTestRequest
{
    int command = 0;
    QString requestJson;
    QObject *receiver = nullptr;
};

struct UpgradeRequest
{
    const char *requestJson = nullptr;
    QObject *receiver = nullptr;
    void *user = nullptr;
};

struct SyncPlaybackRequest
{
    QObject *receiver = nullptr;
    void *user = nullptr;
};

// The start of a LAN search of one vendor's devices; results arrive as
// event 1001 at the receiver, with the user pointer.
struct SearchStartRecord
{
    int vendorType = 0;                 // 0 the maker's devices, 1 Hikvision, 2 Dahua, 3 ONVIF
    QObject *receiver = nullptr;
    void *user = nullptr;
    const char *requestJson = nullptr;  // read only while the search starts
};
using DevSearchRequest = SearchStartRecord;

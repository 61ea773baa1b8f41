#pragma once

// A device object for playback page tests: it opens record plays and
// searches without a network (or refuses them when told) and records every
// request the page and its windows send, in order.
// Built on ktDev with a vendor type no dispatch knows.

#include "comm/deviceiteminfo.h"
#include "comm/devrequests.h"
#include "comm/ktdev.h"
#include "comm/ktdevparamwrap.h"
#include "model/ktchanneldata.h"

#include <QByteArray>
#include <QList>

class PlaybackTestDevice : public ktDev
{
public:
    PlaybackTestDevice() : ktDev(99) {}

    // Answers the next requests give.
    bool refuseOpen = false;
    bool refuseSearch = false;
    bool refuseSync = false;
    int controlResult = 0;
    int seekResult = 0;
    int soundResult = 0;
    int playedTimeResult = 0;
    QByteArray playedTime = "2026-01-02 03:04:05";

    // What was asked, in order.
    QList<QByteArray> openOptions;
    QList<void *> openUsers;
    QList<void *> closed;
    QList<QByteArray> controls;     // playbackControl texts
    QList<QByteArray> seeks;        // seekTime texts
    QList<int> soundCalls;
    QList<int> volumes;
    struct Search
    {
        bool byDay;
        QObject *receiver;
        void *user;
        QByteArray json;
        void *handle;
    };
    QList<Search> searches;
    QList<void *> stoppedSearches;
    QList<QList<void *>> syncGroups;
    int opened = 0;

    int openCount() const { return opened - closed.size(); }

    void *openRemotePlayback(StreamOpenRequest *request) override
    {
        if (refuseOpen)
            return nullptr;
        openOptions << QByteArray(request->options);
        openUsers << request->user;
        return reinterpret_cast<void *>(quintptr(0x1000 + ++opened));
    }
    void closeRemotePlayback(void *playback) override { closed << playback; }
    int playbackControl(void *, const char *json) override
    {
        controls << QByteArray(json);
        return controlResult;
    }
    int seekTime(void *, const char *json) override
    {
        seeks << QByteArray(json);
        return seekResult;
    }
    int enableSound(void *, int on) override
    {
        soundCalls << on;
        return soundResult;
    }
    int setVolume(void *, int volume) override
    {
        volumes << volume;
        return 0;
    }
    int getPlayedTimeText(void *, char *buffer, int size) override
    {
        if (playedTimeResult < 0)
            return playedTimeResult;
        qstrncpy(buffer, playedTime.constData(), size_t(size));
        return 0;
    }
    void *searchRecordByDay(DevTaskRequest *request) override { return startSearch(true, request); }
    void *searchRecordByMonth(DevTaskRequest *request) override { return startSearch(false, request); }
    void stopRecordSearch(void *search) override { stoppedSearches << search; }
    void *startSyncPlayback(QList<void *> playbacks, SyncPlaybackRequest *) override
    {
        if (refuseSync)
            return nullptr;
        syncGroups << playbacks;
        return reinterpret_cast<void *>(quintptr(0x9000 + syncGroups.size()));
    }

private:
    void *startSearch(bool byDay, DevTaskRequest *request)
    {
        if (refuseSearch)
            return nullptr;
        void *handle = reinterpret_cast<void *>(quintptr(0x5000 + searches.size() + 1));
        searches << Search{byDay, request->receiver, request->user, QByteArray(request->requestJson), handle};
        return handle;
    }
};

namespace playbacktest {

// The recorder session that channels of its id find (one per test).
inline DeviceIteminfo *&boundRecorder()
{
    static DeviceIteminfo *session = nullptr;
    return session;
}

inline DeviceIteminfo *findBoundRecorder(qulonglong id)
{
    DeviceIteminfo *session = boundRecorder();
    return session != nullptr && session->ID == id ? session : nullptr;
}

// Makes session an HTTP-mode recorder of the given id reached through device,
// the one its channels find. unbindRecorder undoes it before the session goes.
inline void bindRecorder(DeviceIteminfo *session, qulonglong id, devBase *device)
{
    session->CreateConnection();
    session->ID = id;
    session->m_IsHttps = 0;
    session->m_conn = device;
    session->m_ParamWrap->m_IsApiDevice = true;
    boundRecorder() = session;
    ktChannelData::setDeviceLookup(&findBoundRecorder);
}

inline void unbindRecorder()
{
    ktChannelData::setDeviceLookup(nullptr);
    boundRecorder() = nullptr;
}

} // namespace playbacktest

#pragma once

#include "ktdeviceaccess.h"
#include "ktmediaworker.h"

#include <ktnet/ktnet.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class SocketLink;
namespace devsim {
struct Frame;
}

// One face channel of a login: a media link of its own to the login's
// device, on which the device pushes its face reports (alarm channel) or
// answers the JSON messages the caller sends (parameter channel). A worker
// thread opens the channel, reports 1 when it is open and 2 when it failed
// or was lost, hands every report or message to the caller, keeps the link
// alive with pings and opens the channel again after a loss, pausing longer
// after each failure, until it is stopped. Callbacks run on that thread only,
// never with a lock of the library held. stop() is synchronous.
//
// The face channels of the library are kept here, by handle, until they are
// stopped or their login stops.
class KtFaceChannel : public KtMediaWorker, public std::enable_shared_from_this<KtFaceChannel>
{
public:
    enum Kind { AlarmReports, FaceParams };

    static KTNetHandle startChannel(KTNetHandle login, const AlarmSessionRecord *request, Kind kind);
    // Stops a channel of the kind and sets *session to 0; 0, or -1 for an
    // unknown one.
    static int stopChannel(KTNetHandle *session, Kind kind);
    static int sendParamJson(KTNetHandle session, const AlarmParamMessageRecord *message);
    // Stops the face channels of a login (of every login for 0).
    static void stopChannelsOfLogin(KTNetHandle login);

    struct Settings : KtDeviceAccess
    {
        Kind kind = AlarmReports;
        void *callbackUser = nullptr;
        KTNetAlarmReportCallback report = nullptr;
        KTNetAlarmParamDataCallback data = nullptr;
        KTNetAlarmStatusCallback status = nullptr;
    };

    KtFaceChannel(KTNetHandle login, Settings settings);
    KtFaceChannel(const KtFaceChannel &) = delete;
    KtFaceChannel &operator=(const KtFaceChannel &) = delete;

    bool start();
    Kind kind() const { return m_settings.kind; }
    // Sends a JSON text on the open link; false when the channel is not open.
    bool sendJson(const std::string &text);

private:
    enum OpenEnd { Stopped, Lost, RefusedForGood };

    void run();
    // opened: whether the device opened the channel before it ended.
    OpenEnd openAndServe(bool &opened);
    OpenEnd serve(SocketLink &link);
    bool handleFrame(const devsim::Frame &frame);
    void report(int code);

    Settings m_settings;
    std::atomic<bool> m_open{false};
    std::atomic<std::uint32_t> m_nextRequestId{1};
};

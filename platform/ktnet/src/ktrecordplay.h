#pragma once

#include "ktdeviceaccess.h"
#include "ktmediaworker.h"

#include <ktnet/ktnet.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>

class SocketLink;
namespace devsim {
struct Frame;
}

// One record play of the network library: a media link of its own to the
// device of a login, logged in with purpose "media", carrying a channel's
// recordings from a begin time. A worker thread opens the play, reports its
// statuses and hands the frames to the frame callback; the device sends
// frames only as the play asks for them (a first batch once the play is
// open, then one batch per requestData()). A frame the callback does not take
// is offered again after a short pause, before anything more is read.
// Callbacks run on that thread only, never with a lock of the library held.
// stop() is synchronous: when it returns no callback runs any more (when a
// callback itself calls it, that callback is the last one).
//
// A stopped play keeps its logged-in link a moment for the next record play
// of its login (a seek or speed change stops one play and opens the next at
// once): that play asks for its range on the same link, which the device
// takes as replacing the old play, and saves a connection and a login. A
// link no play takes in that time is closed.
class KtRecordPlay : public KtMediaWorker, public std::enable_shared_from_this<KtRecordPlay>
{
public:
    struct Settings : KtDeviceAccess
    {
        std::uint32_t channel = 0;      // from 0
        std::uint32_t recordType = 0;   // record-type mask
        std::string begin;              // "YYYY-MM-DD HH:MM:SS" of the device's clock
        std::string end;
        // Pictures stamped before this (microseconds of the device's clock)
        // are marked as sent before the begin; INT64_MIN marks none.
        std::int64_t shownFromUs = INT64_MIN;
        int stream = 0;
        int streamClass = 0;
        int speedChange = 0;
        int seek = 0;
        void *callbackUser = nullptr;
        KTNetRecordFrameCallback frame = nullptr;
        KTNetRecordStatusCallback status = nullptr;
        KTNetRecordMessageCallback message = nullptr;
    };

    KtRecordPlay(KTNetHandle login, Settings settings);
    KtRecordPlay(const KtRecordPlay &) = delete;
    KtRecordPlay &operator=(const KtRecordPlay &) = delete;

    // False when the worker cannot start, or the play was stopped before.
    bool start();
    // Asks the device for one more batch of frames; returns at once.
    void requestData();

private:
    void run();
    // Opens the play, on the link a stopped play of the login left when
    // there is one, else on a new one (link gets the one used); the status
    // to report when it was not opened (0 once it runs or when stopping).
    int open(std::shared_ptr<SocketLink> &link);
    // Asks the device for the play on a logged-in link; false when the link
    // gave no answer.
    bool askForPlay(SocketLink &link, std::int64_t &opened);
    // Leaves the link of a play stopped by its caller to the next play of
    // the login, or closes it when none takes it in time.
    void handOnOrClose(const std::shared_ptr<SocketLink> &link);
    // Serves an opened play until it ends; the status to report (0: none).
    int serve(SocketLink &link);
    // Hands a frame on; true when it was a picture before the begin.
    bool deliverFrame(SocketLink &link, devsim::Frame &frame);
    void sendDataRequest(SocketLink &link, std::int64_t frames);
    void report(int code);

    Settings m_settings;
    bool m_firstFrameSeen = false;
    bool m_endSeen = false;
    std::atomic<std::uint32_t> m_nextRequestId{2}; // data requests come from other threads
    std::atomic<std::int64_t> m_framesAsked{0};
    int m_pendingBatches = 0;             // asked for before the play was open (m_mutex)
};

// Stops every record play of a login (of every login for 0), each
// completely; defined with the library's entries.
void ktStopRecordPlaysOfLogin(KTNetHandle login);
// Closes the links stopped plays of a login (of every login for 0) left for
// the next one; defined with the record play.
void ktCloseSpareRecordLinks(KTNetHandle login);

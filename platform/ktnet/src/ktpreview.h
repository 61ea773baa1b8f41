#pragma once

#include "ktdeviceaccess.h"
#include "ktmediaworker.h"

#include <ktnet/ktnet.h>

#include <cstdint>
#include <memory>

class SocketLink;
namespace devsim {
struct Frame;
}

// One live preview of the network library: a media link of its own to the
// device of a login, logged in with purpose "media", carrying one channel's
// stream. A worker thread opens the stream, reports its statuses, hands every
// frame to the frame callback and, with auto connect, opens the stream again
// after the device ended or refused it, pausing longer after each refusal.
// Callbacks run on that thread only, never with a lock of the library held.
// stop() is synchronous: when it returns no callback runs any more (when a
// callback itself calls it, that callback is the last one).
class KtPreview : public KtMediaWorker, public std::enable_shared_from_this<KtPreview>
{
public:
    struct Settings : KtDeviceAccess
    {
        std::uint32_t channel = 0; // from 0
        int stream = 0;
        bool autoConnect = false;
        void *callbackUser = nullptr;
        KTNetPreviewFrameCallback frame = nullptr;
        KTNetPreviewStatusCallback status = nullptr;
        KTNetPreviewMessageCallback message = nullptr;
    };

    KtPreview(KTNetHandle login, Settings settings);
    KtPreview(const KtPreview &) = delete;
    KtPreview &operator=(const KtPreview &) = delete;

    bool start();

private:
    // How an attempt ended. RefusedForGood: the device refused the login
    // itself; trying the same credentials again would only lock the user out.
    enum OpenEnd { Stopped, EndedByDevice, Refused, RefusedForGood };

    void run();
    // One attempt: connects, logs in, opens the stream and serves it until it
    // ends. refusal gets the status to report for a refused attempt.
    OpenEnd openAndServe(int &refusal);
    OpenEnd serve(SocketLink &link);
    void deliverFrame(const devsim::Frame &frame);
    void report(int code);

    Settings m_settings;
    bool m_firstFrameSeen = false;
};

#pragma once

#include "ktdeviceaccess.h"
#include "ktmediaworker.h"

#include <ktnet/ktnet.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class SocketLink;
namespace devsim {
struct Frame;
}

// One two-way talk of the network library: a media link of its own to the
// device of a login, logged in with purpose "media". A worker thread opens
// the talk, then hands the device's audio and texts to the callbacks until
// the device ends the talk or the link is lost (reported once as 350). The
// client's audio is sent from the caller's thread (the play library's
// microphone) on the same link. Callbacks run on the worker only, never with
// a lock of the library held. stop() is synchronous: when it returns no
// callback runs any more (when a callback itself calls it, that callback is
// the last one).
class KtDualtalk : public KtMediaWorker, public std::enable_shared_from_this<KtDualtalk>
{
public:
    struct Settings : KtDeviceAccess
    {
        std::uint32_t channel = 0; // from 0
        std::string mode;          // as the device names it ("full duplex" ...)
        void *callbackUser = nullptr;
        KTNetDualtalkAudioCallback audio = nullptr;
        KTNetDualtalkStatusCallback status = nullptr;
        KTNetDualtalkTextCallback text = nullptr;
    };

    KtDualtalk(KTNetHandle login, Settings settings);
    KtDualtalk(const KtDualtalk &) = delete;
    KtDualtalk &operator=(const KtDualtalk &) = delete;

    // The mode text of the record's mode bytes.
    static std::string modeOf(const DualtalkRecord &record);

    bool start();
    // Waits until the device accepted the talk (true) or it failed or was
    // stopped (false).
    bool waitOpened();
    // Sends one talk audio frame; false when it was not sent.
    bool sendAudio(const uint8_t *data, uint32_t length);

private:
    enum OpenState { Opening, Opened, NotOpened };

    void run();
    // Logs in and opens the talk; the link once the device accepted it.
    std::shared_ptr<SocketLink> open();
    void setOpenState(OpenState state);
    // Serves an opened talk until it ends; false when it was stopped.
    bool serve(SocketLink &link);
    bool handleFrame(const devsim::Frame &frame);

    Settings m_settings;
    std::mutex m_openMutex;
    std::condition_variable m_openChanged;
    OpenState m_openState = Opening;
};

// Stops every talk of a login (of every login for 0), each completely;
// defined with the library's talk entries.
void ktStopDualtalksOfLogin(KTNetHandle login);

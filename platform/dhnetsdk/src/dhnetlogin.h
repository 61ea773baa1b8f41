#pragma once

#include "dhnetstate.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace devsim {
struct Frame;
}

// One login of the library: its link to the device and a keeper thread that
// pings the device, notices a drop, reports it, reconnects by itself and
// reports the return. Device messages reach the message callback on the
// link's reader thread while the login listens. stop() is synchronous.
class DhLogin : public std::enable_shared_from_this<DhLogin>
{
public:
    DhLogin(DhNetHandle handle, dhnet::Target target);
    ~DhLogin();
    DhLogin(const DhLogin &) = delete;
    DhLogin &operator=(const DhLogin &) = delete;

    // Opens a link and reads the device information, on the caller's thread;
    // DHNET_LOGIN_OK or the login error. cancel, when given, gets the link
    // opening so that another thread can abort it.
    int open(DhNetDeviceInfo &info, std::shared_ptr<HikLink> &link);
    // Takes the opened link and starts the keeper.
    void start(std::shared_ptr<HikLink> link);
    void stop();

    DhNetHandle handle() const { return m_handle; }
    const dhnet::Target &target() const { return m_target; }
    std::shared_ptr<HikLink> link() const;
    void setListening(bool listening) { m_listening = listening; }

private:
    void keep();
    void attach(const std::shared_ptr<HikLink> &link);
    void onFrame(const devsim::Frame &frame);
    void onClosed(const HikLink *link);

    const DhNetHandle m_handle;
    const dhnet::Target m_target;
    std::atomic<bool> m_listening{false};
    mutable std::mutex m_lock; // guards the members below
    std::condition_variable m_wake;
    std::shared_ptr<HikLink> m_link;
    bool m_dropped = false;
    bool m_stopping = false;
    std::thread m_keeper;
};

// Login errors of the simulator's login statuses (0: the device could not be
// reached).
int dhLoginErrorOfStatus(int status);

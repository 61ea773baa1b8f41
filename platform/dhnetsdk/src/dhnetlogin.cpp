#include "dhnetlogin.h"

#include "../../hcnetsdk/src/hiklink.h"

#include <dhwire.h>
#include <messages.h>

#include <chrono>
#include <cstring>

namespace {

constexpr int kPingMs = 2000;
constexpr int kRetryMs = 500;
constexpr int kDeviceInfoReplyMs = 8000;

} // namespace

int dhLoginErrorOfStatus(int status)
{
    switch (status) {
    case devsim::LoginOk:
    case devsim::LoginFirstPassword:
        return DHNET_LOGIN_OK;
    case 0:
        return DHNET_LOGIN_CONNECT_FAILED;
    case devsim::LoginBadUserOrPassword:
        return DHNET_LOGIN_BAD_PASSWORD;
    case devsim::LoginNoRight:
        return DHNET_LOGIN_NO_RIGHT;
    case devsim::LoginDeviceBusy:
        return DHNET_LOGIN_MAX_USER;
    case devsim::LoginUserLocked:
    case devsim::LoginForbiddenIp:
        return DHNET_LOGIN_USER_LOCKED;
    case devsim::LoginBlocked:
        return DHNET_LOGIN_BUSY;
    default:
        return 11; // no code of ours: an unknown error
    }
}

DhLogin::DhLogin(DhNetHandle handle, dhnet::Target target)
    : m_handle(handle)
    , m_target(std::move(target))
{
}

DhLogin::~DhLogin()
{
    stop();
}

int DhLogin::open(DhNetDeviceInfo &info, std::shared_ptr<HikLink> &link)
{
    const int status = link->open(m_target.address, m_target.port, m_target.user, m_target.password, false,
                                  dhnet::connectWaitMs());
    const int error = dhLoginErrorOfStatus(status);
    if (error != DHNET_LOGIN_OK) {
        link->close();
        return error;
    }
    // Device messages that come before the login is handed out wait for
    // nobody: the login does not listen yet.
    const std::weak_ptr<DhLogin> weak = shared_from_this();
    const HikLink *raw = link.get();
    link->start(
        [weak](devsim::Frame &frame) {
            if (const std::shared_ptr<DhLogin> login = weak.lock())
                login->onFrame(frame);
        },
        [weak, raw] {
            if (const std::shared_ptr<DhLogin> login = weak.lock())
                login->onClosed(raw);
        });
    devsim::Frame reply;
    if (!link->request(devsim::MsgDhDeviceInfo, std::string(), false, reply, kDeviceInfoReplyMs) || reply.isError()
        || reply.payload.size() != sizeof(DhNetDeviceInfo)) {
        link->close();
        return DHNET_LOGIN_CONNECT_FAILED;
    }
    std::memcpy(&info, reply.payload.data(), sizeof info);
    return DHNET_LOGIN_OK;
}

void DhLogin::start(std::shared_ptr<HikLink> link)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    m_link = std::move(link);
    m_keeper = std::thread(&DhLogin::keep, this);
}

void DhLogin::stop()
{
    std::shared_ptr<HikLink> link;
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
        link = m_link;
        if (link)
            link->abort();
        m_wake.notify_all();
    }
    if (m_keeper.joinable() && m_keeper.get_id() != std::this_thread::get_id())
        m_keeper.join();
    if (link) {
        link->send(devsim::MsgLogout, std::string(), false);
        link->close();
    }
    const std::lock_guard<std::mutex> guard(m_lock);
    m_link.reset();
}

std::shared_ptr<HikLink> DhLogin::link() const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_dropped ? nullptr : m_link;
}

void DhLogin::onFrame(const devsim::Frame &frame)
{
    if (frame.type != devsim::MsgDeviceMessage || !m_listening || frame.payload.size() < devsim::kDeviceMessageCodeSize)
        return;
    const std::int32_t command =
        std::int32_t(std::uint8_t(frame.payload[0]) | (std::uint16_t(std::uint8_t(frame.payload[1])) << 8));
    dhnet::reportMessage(command, m_handle, frame.payload.substr(devsim::kDeviceMessageCodeSize), m_target);
}

void DhLogin::onClosed(const HikLink *link)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (m_link.get() != link || m_stopping)
        return;
    m_dropped = true;
    m_wake.notify_all();
}

void DhLogin::keep()
{
    std::unique_lock<std::mutex> guard(m_lock);
    while (!m_stopping) {
        if (!m_dropped) {
            m_wake.wait_for(guard, std::chrono::milliseconds(kPingMs), [this] { return m_stopping || m_dropped; });
            if (m_stopping)
                break;
            if (!m_dropped) {
                const std::shared_ptr<HikLink> link = m_link;
                guard.unlock();
                link->send(devsim::MsgPing, std::string(), false);
                guard.lock();
                continue;
            }
            // The device went away: tell the user once, then try again until
            // it is back or the login stops.
            guard.unlock();
            dhnet::reportDisconnect(m_handle, m_target);
            guard.lock();
        }
        m_wake.wait_for(guard, std::chrono::milliseconds(kRetryMs), [this] { return m_stopping; });
        if (m_stopping)
            break;
        std::shared_ptr<HikLink> old = m_link;
        auto fresh = std::make_shared<HikLink>();
        m_link = fresh; // a stop aborts the attempt
        guard.unlock();
        if (old)
            old->close();
        DhNetDeviceInfo info{};
        const bool back = open(info, fresh) == DHNET_LOGIN_OK;
        guard.lock();
        if (!back || m_stopping)
            continue;
        m_dropped = false;
        guard.unlock();
        dhnet::reportReconnect(m_handle, m_target);
        guard.lock();
    }
}

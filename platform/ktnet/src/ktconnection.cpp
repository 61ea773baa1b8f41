#include "ktconnection.h"

#include "deviceinfofill.h"
#include "jsonread.h"
#include "ktnetlog.h"
#include "socketlink.h"

#include <ktnet/ktnet_messages.h>
#include <messages.h>
#include <paramwire.h>

#include <json/json.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

namespace {

template <std::size_t N>
void copyTextField(char (&field)[N], const std::string &text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), text.size() < N ? text.size() : N - 1);
}

// A text member of the login reply; false when absent or not a text.
bool httpLoginText(const std::string &loginReply, const char *key, std::string &text)
{
    Json::Value reply;
    if (!ktParseJsonObject(loginReply, reply) || !reply[key].isString())
        return false;
    text = reply[key].asString();
    return true;
}

// A device that blocks logins answers with the library's own status for it,
// which is reported as it stands; like every refusal it ends the retries.
static_assert(int(devsim::LoginBlocked) == int(KTNET_STATUS_LOGIN_FAILED_OR_BLOCK),
              "a blocked login is reported as 153");

bool isLoginRefusal(int status)
{
    return status != devsim::LoginOk && status != devsim::LoginDeviceBusy;
}

// Device messages a login's answer is handed on as.
constexpr uint16_t kLoginLockMessage = 113;
constexpr uint16_t kLoginRangeMessage = 0xFFE0;
// The largest data block a simple command carries (the cloud certificate
// record of 8304 bytes is the largest the client sends).
constexpr uint32_t kMaxSimpleCommandData = 1024 * 1024;

// The login whose worker runs on this thread, if any.
thread_local const KtConnection *tl_connectionOfThread = nullptr;

} // namespace

KtConnection::KtConnection(Settings settings)
    : m_settings(std::move(settings))
{
}

KtConnection::~KtConnection()
{
    // Only the last owner gets here; that may be the worker itself when a
    // callback stopped its own login.
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

bool KtConnection::start()
{
    if (!m_wake.isValid())
        return false;
    std::shared_ptr<KtConnection> self = shared_from_this();
    try {
        m_thread = std::thread([self] { self->run(); });
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}

void KtConnection::releaseReports()
{
    m_reportsReleased = true;
    m_wake.wake();
}

void KtConnection::stop()
{
    m_stopping = true;
    m_wake.wake();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_link)
            m_link->shutdown();
    }
    // A callback stopping its own login cannot wait for itself; the worker
    // sees the flag as soon as the callback returns and reports nothing more.
    if (std::this_thread::get_id() == m_thread.get_id())
        return;
    std::lock_guard<std::mutex> lock(m_joinMutex);
    if (m_thread.joinable())
        m_thread.join();
}

void KtConnection::requestReset()
{
    m_resetRequested = true;
    m_wake.wake();
}

bool KtConnection::deviceInfo(DeviceInfoRecord &record) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_loggedIn)
        return false;
    record = m_deviceInfo;
    return true;
}

bool KtConnection::httpInfo(HttpDeviceInfoRecord &record) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_loggedIn || !m_hasHttpInfo)
        return false;
    record = m_httpInfo;
    return true;
}

bool KtConnection::sendSimpleCommand(const SimpleCommandRecord &command)
{
    std::shared_ptr<SocketLink> link;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_loggedIn)
            return false;
        link = m_link;
    }
    if (!link)
        return false;
    // A command other than a message query may hand a data block by address
    // (the 64-bit parameter) and length (the parameter); the block travels
    // after the record, and the address, which means nothing to the device,
    // goes as 0.
    const bool carriesData = command.FirstWord != KTNET_SIMPLE_MESSAGE_QUERY && command.Param64 != 0
        && command.Param > 0 && command.Param <= kMaxSimpleCommandData;
    unsigned char bytes[sizeof(SimpleCommandRecord)];
    const std::uint64_t words[] = {command.FirstWord, command.Command, carriesData ? 0 : command.Param64,
                                   command.Param, command.Reserved};
    const std::size_t widths[] = {4, 4, 8, 4, 4};
    std::size_t at = 0;
    for (std::size_t i = 0; i < 5; ++i) {
        for (std::size_t b = 0; b < widths[i]; ++b)
            bytes[at++] = static_cast<unsigned char>(words[i] >> (8 * b));
    }
    std::string payload(reinterpret_cast<const char *>(bytes), sizeof bytes);
    if (carriesData)
        payload.append(reinterpret_cast<const char *>(static_cast<std::uintptr_t>(command.Param64)), command.Param);
    // The reply is read and dropped by the worker.
    return link->send(devsim::MsgSimpleCommand, 0, m_nextRequestId++, payload, m_settings.timing.replyTimeoutMs)
        == SocketLink::Ok;
}

bool KtConnection::capture(std::uint32_t channel, const std::string &path) const
{
    // A picture travels on a link of its own, so the caller's thread waits
    // for it without involving the login's worker (it may be that worker).
    SocketLink link(-1);
    const KtNetTiming &timing = m_settings.timing;
    if (link.connectTo(m_settings.host, m_settings.port, timing.connectTimeoutMs) != SocketLink::Ok) {
        ktnetLog("capture: cannot reach %s:%d: %s", m_settings.host.c_str(), m_settings.port,
                 link.lastError().c_str());
        return false;
    }
    SocketLink::Result result = SocketLink::Ok;
    std::string reply;
    if (loginOnLink(link, m_settings.user, m_settings.password, "media", timing.replyTimeoutMs, result, reply)
        != devsim::LoginOk)
        return false;
    Json::Value request(Json::objectValue);
    request["channel"] = Json::UInt(channel);
    const std::uint32_t requestId = 2;
    devsim::Frame frame;
    if (link.send(devsim::MsgCapture, devsim::FrameJson, requestId, ktJsonText(request), timing.replyTimeoutMs)
            != SocketLink::Ok
        || link.receiveReply(devsim::MsgCaptureReply, requestId, frame, timing.replyTimeoutMs) != SocketLink::Ok)
        return false;
    link.send(devsim::MsgLogout, 0, 3, std::string(), timing.replyTimeoutMs);
    if (frame.isError() || frame.payload.empty())
        return false;
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) {
        ktnetLog("capture: cannot write the picture file: %s", std::strerror(errno));
        return false;
    }
    const bool written = std::fwrite(frame.payload.data(), 1, frame.payload.size(), file) == frame.payload.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

void KtConnection::fillDeviceAccess(KtDeviceAccess &access) const
{
    // Fixed at the start of the login: read without the lock.
    access = static_cast<const KtDeviceAccess &>(m_settings);
}

bool KtConnection::exchange(std::uint16_t type, std::uint16_t replyType, const std::string &payload,
                            devsim::Frame &reply)
{
    // Only the worker receives: waiting on its own thread would wait for itself.
    if (tl_connectionOfThread == this)
        return false;
    const std::uint32_t requestId = m_nextRequestId++;
    auto waiter = std::make_shared<Waiter>();
    waiter->replyType = replyType;
    std::shared_ptr<SocketLink> link;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_loggedIn || !m_link || m_stopping)
            return false;
        link = m_link;
        m_waiters.emplace(requestId, waiter);
    }
    const int timeoutMs = m_settings.timing.replyTimeoutMs;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const bool sent = link->send(type, 0, requestId, payload, timeoutMs) == SocketLink::Ok;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (sent)
        m_replySignal.wait_until(lock, deadline, [&] { return waiter->finished; });
    m_waiters.erase(requestId);
    if (!waiter->finished || !waiter->answered) {
        if (sent && !waiter->finished)
            ktnetLog("%s:%d did not answer request %u in %d ms", m_settings.host.c_str(), m_settings.port,
                     unsigned(type), timeoutMs);
        return false;
    }
    reply = std::move(waiter->frame);
    return true;
}

std::uint32_t KtConnection::startAsync(std::uint16_t type, std::uint16_t replyType, const std::string &payload,
                                       AsyncDone done)
{
    return startAsyncWithin(0, type, replyType, payload, std::move(done));
}

namespace {

// A part of a JSON query's reply that the device follows with more parts.
bool isPartialJsonQueryReply(const devsim::Frame &frame)
{
    if (frame.type != devsim::MsgJsonQueryReply || frame.isError())
        return false;
    devsim::JsonParamMessage reply;
    return devsim::decodeJsonParam(frame.payload, reply) && (reply.flags & devsim::JsonReplyMore) != 0;
}

} // namespace

bool KtConnection::deliverReply(const devsim::Frame &frame)
{
    AsyncDone done;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto waiter = m_waiters.find(frame.requestId);
        if (waiter != m_waiters.end() && waiter->second->replyType == frame.type) {
            waiter->second->frame = frame;
            waiter->second->answered = true;
            waiter->second->finished = true;
            m_replySignal.notify_all();
            return true;
        }
        const auto started = m_asyncRequests.find(frame.requestId);
        if (started == m_asyncRequests.end() || started->second.replyType != frame.type)
            return false;
        if (isPartialJsonQueryReply(frame)) {
            // More replies follow: the request stays open, its time-out
            // counted afresh from this part.
            done = started->second.done;
            started->second.deadlineMs = KtNetTiming::nowMs() + m_settings.timing.replyTimeoutMs;
        } else {
            done = std::move(started->second.done);
            m_asyncRequests.erase(started);
        }
    }
    if (!m_stopping && done)
        done(frame.requestId, true, frame);
    return true;
}

std::int64_t KtConnection::completeExpiredRequests(std::int64_t nowMs)
{
    std::vector<std::pair<std::uint32_t, AsyncDone>> expired;
    std::int64_t next = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto request = m_asyncRequests.begin(); request != m_asyncRequests.end();) {
            if (request->second.deadlineMs <= nowMs) {
                expired.emplace_back(request->first, std::move(request->second.done));
                request = m_asyncRequests.erase(request);
                continue;
            }
            if (next == 0 || request->second.deadlineMs < next)
                next = request->second.deadlineMs;
            ++request;
        }
    }
    if (!expired.empty())
        ktnetLog("%s:%d did not answer %zu request(s) in time", m_settings.host.c_str(), m_settings.port,
                 expired.size());
    const devsim::Frame none;
    for (const auto &request : expired) {
        if (!m_stopping && request.second)
            request.second(request.first, false, none);
    }
    return next;
}

void KtConnection::endRequests()
{
    std::map<std::uint32_t, AsyncRequest> started;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto &waiter : m_waiters)
            waiter.second->finished = true;
        m_replySignal.notify_all();
        started.swap(m_asyncRequests);
    }
    const devsim::Frame none;
    for (auto &request : started) {
        if (!m_stopping && request.second.done)
            request.second.done(request.first, false, none);
    }
}

void KtConnection::report(int status, const char *deviceInfo, const char *channelInfo)
{
    while (!m_reportsReleased && !m_stopping)
        pause(1000);
    if (m_stopping)
        return;
    if (m_settings.statusTexts)
        m_settings.statusTexts(status, deviceInfo, channelInfo, m_settings.callbackUser);
    else if (m_settings.statusRecord)
        m_settings.statusRecord(status, nullptr, m_settings.callbackUser);
}

void KtConnection::deliverDeviceMessage(const devsim::Frame &frame)
{
    if (frame.payload.size() < devsim::kDeviceMessageCodeSize) {
        ktnetLog("%s:%d sent a device message without its code; dropped", m_settings.host.c_str(), m_settings.port);
        return;
    }
    if (!m_settings.alarmMessage || m_stopping)
        return;
    const auto *bytes = reinterpret_cast<const uint8_t *>(frame.payload.data());
    const uint16_t code = uint16_t(bytes[0] | (bytes[1] << 8));
    m_settings.alarmMessage(code, bytes + devsim::kDeviceMessageCodeSize,
                            uint32_t(frame.payload.size() - devsim::kDeviceMessageCodeSize),
                            m_settings.callbackUser);
}

void KtConnection::deliverLoginNotes(const std::string &loginReply, const SocketLink &link)
{
    Json::Value reply;
    if (!m_settings.alarmMessage || m_stopping || !ktParseJsonObject(loginReply, reply))
        return;
    const std::int64_t status = ktJsonInt(reply, "status", -1);
    // A login that gets in has the same state in its HTTP information; a
    // refused one has no other way to tell the client that recovery is offered.
    const Json::Value &range = reply["login_range"];
    if (status != devsim::LoginOk && status != devsim::LoginFirstPassword && range.isObject()
        && range["data"].isObject()) {
        const std::int64_t port = ktJsonInt(range, "port", 0);
        Json::Value rangeText(Json::objectValue);
        rangeText["data"] = range["data"];
        Json::Value info(Json::objectValue);
        info["login_range_info"] = ktJsonText(rangeText);
        info["real_ip_or_id"] = m_settings.realIpOrId.empty() ? m_settings.host : m_settings.realIpOrId;
        info["ip"] = link.peerAddress();
        info["port"] = Json::Int(port > 0 && port <= 65535 ? port : 0);
        info["is_https"] = range["https"].isBool() && range["https"].asBool() ? 1 : 0;
        Json::Value message(Json::objectValue);
        message["info"] = info;
        const std::string text = ktJsonText(message);
        m_settings.alarmMessage(kLoginRangeMessage, reinterpret_cast<const uint8_t *>(text.data()),
                                uint32_t(text.size()), m_settings.callbackUser);
    }
    if (status == KTNET_STATUS_FORBIDDEN_IP) {
        LoginForbidIpRecord lock{};
        const std::int64_t times = ktJsonInt(reply, "times", 0);
        const std::int64_t limit = ktJsonInt(reply, "loginlimitcount", 0);
        lock.Times = int32_t(times > 0 && times <= 86400 * 366 ? times : 0);
        lock.LoginLimitCount = uint32_t(limit > 0 && limit <= 1000000 ? limit : 0);
        m_settings.alarmMessage(kLoginLockMessage, reinterpret_cast<const uint8_t *>(&lock), sizeof lock,
                                m_settings.callbackUser);
    }
}

bool KtConnection::pause(int ms)
{
    return m_wake.pause(ms, m_stopping);
}

void KtConnection::run()
{
    tl_connectionOfThread = this;
    const KtNetTiming &timing = m_settings.timing;
    int backoff = timing.retryMinMs;
    bool announceConnecting = true;
    int lastRefusal = 0;
    while (!m_stopping) {
        m_resetRequested = false;
        if (announceConnecting) {
            report(KTNET_STATUS_CONNECTING);
            announceConnecting = false;
        }
        // One failed attempt: reported every time, then a little longer to
        // wait before the next one.
        auto failAttempt = [&](int status) {
            report(status);
            pause(backoff);
            backoff = backoff * 2 < timing.retryMaxMs ? backoff * 2 : timing.retryMaxMs;
        };

        auto link = std::make_shared<SocketLink>(m_wake.fd());
        SocketLink::Result result = link->connectTo(m_settings.host, m_settings.port, timing.connectTimeoutMs);
        if (result == SocketLink::Woken)
            continue;
        if (result != SocketLink::Ok) {
            failAttempt(KTNET_STATUS_NETWORK_ERROR);
            continue;
        }
        std::string loginReply;
        const int status = loginOnLink(*link, m_settings.user, m_settings.password, "login", timing.replyTimeoutMs,
                                       result, loginReply);
        if (result == SocketLink::Woken)
            continue;
        if (status < 0) {
            ktnetLog("login to %s:%d failed: %s", m_settings.host.c_str(), m_settings.port,
                     link->lastError().c_str());
            failAttempt(result == SocketLink::Closed ? KTNET_STATUS_CLOSED_BY_DEVICE : KTNET_STATUS_NETWORK_ERROR);
            continue;
        }
        deliverLoginNotes(loginReply, *link);
        // A device without its own password yet serves the login on and
        // asks for a first password.
        const bool firstLogin = status == devsim::LoginFirstPassword;
        if (status != devsim::LoginOk && !firstLogin) {
            // A device that stays busy is reported busy once, not per attempt.
            if (status != lastRefusal)
                report(status);
            lastRefusal = status;
            if (isLoginRefusal(status)) {
                // Trying the same credentials again would only lock the
                // user out: wait for a reset or the stop.
                while (!m_stopping && !m_resetRequested)
                    pause(60000);
                announceConnecting = true;
                lastRefusal = 0;
                continue;
            }
            pause(backoff);
            backoff = backoff * 2 < timing.retryMaxMs ? backoff * 2 : timing.retryMaxMs;
            continue;
        }
        DeviceInfoRecord record{};
        if (!readDeviceInfo(*link, record)) {
            failAttempt(KTNET_STATUS_NETWORK_ERROR);
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_link = link;
            m_deviceInfo = record;
            m_loggedIn = true;
        }
        const bool httpSession = fillHttpInfo(loginReply, *link);
        if (m_stopping)
            link->shutdown(); // a stop that came before the link was shared
        backoff = timing.retryMinMs;
        lastRefusal = 0;
        if (m_settings.enableHttpCheck && httpSession) {
            // The device's own description and channel list travel with the
            // HTTP login's status, as the texts of the callback.
            std::string deviceInfo;
            std::string channelInfo;
            const bool hasDeviceInfo = httpLoginText(loginReply, "device_info", deviceInfo);
            const bool hasChannelInfo = httpLoginText(loginReply, "channel_info", channelInfo);
            report(firstLogin ? KTNET_STATUS_FIRST_LOGIN : KTNET_STATUS_HTTP_LOGIN_OK,
                   hasDeviceInfo ? deviceInfo.c_str() : nullptr, hasChannelInfo ? channelInfo.c_str() : nullptr);
        } else {
            report(firstLogin ? KTNET_STATUS_FIRST_LOGIN : KTNET_STATUS_LOGIN_OK);
        }

        const int end = serve(*link);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_link.reset();
            m_loggedIn = false;
        }
        endRequests();
        link->send(devsim::MsgLogout, 0, m_nextRequestId++, std::string(), 200);
        link->shutdown();
        if (end == EndStopped)
            break;
        report(end);
        announceConnecting = true;
        if (end != EndReset)
            pause(timing.retryMinMs);
    }
}

int KtConnection::serve(SocketLink &link)
{
    const KtNetTiming &timing = m_settings.timing;
    std::int64_t lastReceived = KtNetTiming::nowMs();
    std::int64_t nextPing = lastReceived + timing.pingIntervalMs;
    devsim::Frame frame;
    for (;;) {
        if (m_stopping)
            return EndStopped;
        if (m_resetRequested.exchange(false))
            return EndReset;
        const std::int64_t now = KtNetTiming::nowMs();
        const std::int64_t silentUntil = lastReceived + timing.keepaliveTimeoutMs;
        if (now >= silentUntil) {
            ktnetLog("%s:%d did not answer for %d ms", m_settings.host.c_str(), m_settings.port,
                     timing.keepaliveTimeoutMs);
            return KTNET_STATUS_NETWORK_ERROR;
        }
        if (now >= nextPing) {
            if (link.send(devsim::MsgPing, 0, m_nextRequestId++, std::string(), timing.replyTimeoutMs)
                != SocketLink::Ok)
                return KTNET_STATUS_NETWORK_ERROR;
            nextPing = now + timing.pingIntervalMs;
        }
        std::int64_t until = nextPing < silentUntil ? nextPing : silentUntil;
        const std::int64_t requestDeadline = completeExpiredRequests(now);
        if (requestDeadline != 0 && requestDeadline < until)
            until = requestDeadline;
        const std::int64_t waitMs = until - KtNetTiming::nowMs();
        switch (link.receive(frame, waitMs > 0 ? int(waitMs) : 0)) {
        case SocketLink::Ok:
            // Pongs and the replies to simple commands only prove the link.
            lastReceived = KtNetTiming::nowMs();
            if (frame.type == devsim::MsgDeviceMessage)
                deliverDeviceMessage(frame);
            else
                deliverReply(frame);
            // The time the caller's callback took is no silence of the device:
            // whatever it sent meanwhile waits unread on the link.
            lastReceived = KtNetTiming::nowMs();
            break;
        case SocketLink::TimedOut:
        case SocketLink::Woken:
            break;
        case SocketLink::Closed:
            if (m_stopping)
                return EndStopped;
            ktnetLog("%s:%d: %s", m_settings.host.c_str(), m_settings.port, link.lastError().c_str());
            return KTNET_STATUS_CLOSED_BY_DEVICE;
        case SocketLink::Malformed:
            ktnetLog("%s:%d sent a bad frame (%s); closing the link", m_settings.host.c_str(), m_settings.port,
                     link.lastError().c_str());
            return KTNET_STATUS_NETWORK_ERROR;
        case SocketLink::Failed:
            return m_stopping ? EndStopped : KTNET_STATUS_NETWORK_ERROR;
        }
    }
}

bool KtConnection::readDeviceInfo(SocketLink &link, DeviceInfoRecord &record)
{
    const std::uint32_t requestId = m_nextRequestId++;
    devsim::Frame frame;
    if (link.send(devsim::MsgDeviceInfo, 0, requestId, std::string(), m_settings.timing.replyTimeoutMs)
            != SocketLink::Ok
        || link.receiveReply(devsim::MsgDeviceInfoReply, requestId, frame, m_settings.timing.replyTimeoutMs)
            != SocketLink::Ok)
        return false;
    Json::Value fields;
    if (frame.isError() || !ktParseJsonObject(frame.payload, fields)) {
        ktnetLog("%s:%d sent unreadable device information", m_settings.host.c_str(), m_settings.port);
        return false;
    }
    fillDeviceInfoRecord(fields, record);
    return true;
}

bool KtConnection::fillHttpInfo(const std::string &loginReply, const SocketLink &link)
{
    Json::Value reply;
    HttpDeviceInfoRecord record{};
    bool present = false;
    if (ktParseJsonObject(loginReply, reply) && reply["http"].isObject()) {
        const Json::Value &http = reply["http"];
        const std::int64_t port = ktJsonInt(http, "port", 0);
        present = port > 0 && port <= 65535;
        copyTextField(record.RealIpOrId, m_settings.realIpOrId.empty() ? m_settings.host : m_settings.realIpOrId);
        copyTextField(record.Ip, link.peerAddress());
        record.Port = std::int32_t(port);
        record.IsHttps = http["https"].isBool() && http["https"].asBool() ? 1 : 0;
        copyTextField(record.Token, ktJsonString(http, "token"));
        copyTextField(record.Cookie, ktJsonString(http, "cookie"));
        copyTextField(record.UserName, ktJsonString(http, "username"));
        record.PasswordEnc = http["password_enc"].isBool() && http["password_enc"].asBool() ? 1 : 0;
        record.SupportRecoverPassword =
            http["support_recover_password"].isBool() && http["support_recover_password"].asBool() ? 1 : 0;
        record.UseRecoverPassword =
            http["use_recover_password"].isBool() && http["use_recover_password"].asBool() ? 1 : 0;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_httpInfo = record;
    m_hasHttpInfo = present;
    return present;
}

std::uint32_t KtConnection::startAsyncWithin(int timeoutMs, std::uint16_t type, std::uint16_t replyType,
                                             const std::string &payload, AsyncDone done)
{
    if (timeoutMs <= 0)
        timeoutMs = m_settings.timing.replyTimeoutMs;
    const std::uint32_t requestId = m_nextRequestId++;
    std::shared_ptr<SocketLink> link;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_loggedIn || !m_link || m_stopping)
            return 0;
        link = m_link;
        AsyncRequest request;
        request.replyType = replyType;
        request.deadlineMs = KtNetTiming::nowMs() + timeoutMs;
        request.done = std::move(done);
        m_asyncRequests.emplace(requestId, std::move(request));
    }
    // The worker's next wait must see the new deadline.
    m_wake.wake();
    if (link->send(type, 0, requestId, payload, m_settings.timing.replyTimeoutMs) != SocketLink::Ok) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Not sent: unless the worker has taken it already (the link ended
        // meanwhile, and it completes there), it never started.
        if (m_asyncRequests.erase(requestId) == 1)
            return 0;
    }
    return requestId;
}

bool KtConnection::dropAsync(std::uint32_t requestId)
{
    AsyncDone dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto request = m_asyncRequests.find(requestId);
        if (request == m_asyncRequests.end())
            return false;
        // Destroyed outside the lock: it may hold the last reference of its owner.
        dropped = std::move(request->second.done);
        m_asyncRequests.erase(request);
    }
    return true;
}

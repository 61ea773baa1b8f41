#include "ktfacechannel.h"

#include "jsonread.h"
#include "ktconnection.h"
#include "ktnetlog.h"
#include "socketlink.h"

#include <facewire.h>
#include <messages.h>

#include <json/json.h>

#include <map>
#include <mutex>
#include <vector>

namespace {

struct KtFaceChannelRegistry
{
    std::mutex mutex;
    std::map<KTNetHandle, std::shared_ptr<KtFaceChannel>> channels;
    // Apart from the numbers of the other sessions, so that a handle of
    // another kind never names a face channel.
    KTNetHandle nextHandle = KTNetHandle(0x46) << 40;
};

// Never destroyed, like the library's other registries.
KtFaceChannelRegistry &faceChannelRegistry()
{
    static KtFaceChannelRegistry *instance = new KtFaceChannelRegistry;
    return *instance;
}

// A face channel's status codes.
constexpr int kFaceChannelOpen = 1;
constexpr int kFaceChannelFailed = 2;

} // namespace

KtFaceChannel::KtFaceChannel(KTNetHandle login, Settings settings)
    : KtMediaWorker(login, settings.kind == AlarmReports ? "face reports" : "face parameters")
    , m_settings(std::move(settings))
{
}

KTNetHandle KtFaceChannel::startChannel(KTNetHandle login, const AlarmSessionRecord *request, Kind kind)
{
    if (!request)
        return 0;
    if (kind == AlarmReports ? !request->ReportCallback : !request->DataCallback)
        return 0;
    const std::shared_ptr<KtConnection> connection = ktnetFindLogin(login);
    if (!connection)
        return 0;
    Settings settings;
    connection->fillDeviceAccess(settings);
    settings.kind = kind;
    settings.callbackUser = request->User;
    if (kind == AlarmReports)
        settings.report = request->ReportCallback;
    else
        settings.data = request->DataCallback;
    settings.status = request->StatusCallback;

    auto channel = std::make_shared<KtFaceChannel>(login, std::move(settings));
    KTNetHandle handle = 0;
    {
        KtFaceChannelRegistry &reg = faceChannelRegistry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        handle = reg.nextHandle++;
        reg.channels.emplace(handle, channel);
    }
    // Registered first, then the login looked up again: a login stopping
    // meanwhile either is still found (and its stop then finds the channel)
    // or is gone, and no channel of it starts.
    if (!ktnetFindLogin(login) || !channel->start()) {
        {
            KtFaceChannelRegistry &reg = faceChannelRegistry();
            std::lock_guard<std::mutex> lock(reg.mutex);
            reg.channels.erase(handle);
        }
        channel->stop();
        return 0;
    }
    // Reports wait until the handle is on its way to the caller.
    channel->releaseReports();
    return handle;
}

int KtFaceChannel::stopChannel(KTNetHandle *session, Kind kind)
{
    if (!session)
        return -1;
    std::shared_ptr<KtFaceChannel> channel;
    {
        KtFaceChannelRegistry &reg = faceChannelRegistry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        const auto found = reg.channels.find(*session);
        if (found != reg.channels.end() && found->second->kind() == kind) {
            channel = found->second;
            reg.channels.erase(found);
        }
    }
    *session = 0;
    if (!channel)
        return -1;
    channel->stop();
    return 0;
}

int KtFaceChannel::sendParamJson(KTNetHandle session, const AlarmParamMessageRecord *message)
{
    if (!message || !message->Json || message->Length == 0)
        return -1;
    std::shared_ptr<KtFaceChannel> channel;
    {
        KtFaceChannelRegistry &reg = faceChannelRegistry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        const auto found = reg.channels.find(session);
        if (found != reg.channels.end() && found->second->kind() == FaceParams)
            channel = found->second;
    }
    if (!channel)
        return -1;
    return channel->sendJson(std::string(message->Json, message->Length)) ? 0 : -1;
}

void KtFaceChannel::stopChannelsOfLogin(KTNetHandle login)
{
    std::vector<std::shared_ptr<KtFaceChannel>> taken;
    {
        KtFaceChannelRegistry &reg = faceChannelRegistry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        for (auto entry = reg.channels.begin(); entry != reg.channels.end();) {
            if (login == 0 || entry->second->login() == login) {
                taken.push_back(entry->second);
                entry = reg.channels.erase(entry);
            } else {
                ++entry;
            }
        }
    }
    for (const std::shared_ptr<KtFaceChannel> &channel : taken)
        channel->stop();
}

bool KtFaceChannel::start()
{
    std::shared_ptr<KtFaceChannel> self = shared_from_this();
    return startWorker([self] { self->run(); });
}

bool KtFaceChannel::sendJson(const std::string &text)
{
    std::shared_ptr<SocketLink> link;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        link = m_link;
    }
    if (!link || !m_open || m_stopping)
        return false;
    return link->send(devsim::MsgFaceParamJson, 0, m_nextRequestId.fetch_add(1), text,
                      m_settings.timing.replyTimeoutMs)
        == SocketLink::Ok;
}

void KtFaceChannel::report(int code)
{
    if (!waitForRelease() || !m_settings.status)
        return;
    m_settings.status(code, m_settings.callbackUser);
}

void KtFaceChannel::run()
{
    const KtNetTiming &timing = m_settings.timing;
    int backoff = timing.retryMinMs;
    while (!m_stopping) {
        bool wasOpen = false;
        const OpenEnd end = openAndServe(wasOpen);
        if (end == Stopped || m_stopping)
            break;
        report(kFaceChannelFailed);
        if (end == RefusedForGood)
            break;
        // A channel that was open starts the pauses afresh; one refused again
        // and again asks less often, up to the longest pause.
        if (wasOpen)
            backoff = timing.retryMinMs;
        pause(backoff);
        backoff = backoff * 2 < timing.retryMaxMs ? backoff * 2 : timing.retryMaxMs;
    }
}

KtFaceChannel::OpenEnd KtFaceChannel::openAndServe(bool &opened)
{
    auto link = std::make_shared<SocketLink>(m_wake.fd());
    const int status = loginMediaLink(*link, m_settings);
    if (m_stopping)
        return Stopped;
    if (status != devsim::LoginOk)
        return status >= 0 && status != devsim::LoginDeviceBusy ? RefusedForGood : Lost;
    const bool reports = m_settings.kind == AlarmReports;
    const std::uint32_t requestId = m_nextRequestId.fetch_add(1);
    Json::Value reply;
    std::int64_t openStatus = -1;
    const bool answered =
        requestOnLink(*link, m_settings, reports ? "face report" : "face parameter",
                      reports ? devsim::MsgFaceReportOpen : devsim::MsgFaceParamOpen,
                      reports ? devsim::MsgFaceReportOpenReply : devsim::MsgFaceParamOpenReply, requestId,
                      Json::Value(Json::objectValue), reply, openStatus);
    if (m_stopping)
        return Stopped;
    if (!answered)
        return Lost;
    if (openStatus != devsim::FaceChannelOpened) {
        ktnetLog("%s: %s:%d refused the channel (%lld)", m_name, m_settings.host.c_str(), m_settings.port,
                 static_cast<long long>(openStatus));
        return Lost;
    }
    shareLink(link);
    opened = true;
    m_open = true;
    report(kFaceChannelOpen);
    const OpenEnd end = m_stopping ? Stopped : serve(*link);
    m_open = false;
    closeLink(*link, m_nextRequestId.fetch_add(1));
    return end;
}

KtFaceChannel::OpenEnd KtFaceChannel::serve(SocketLink &link)
{
    // A face channel may stay silent for hours: pings show the device alive.
    const KtNetTiming &timing = m_settings.timing;
    std::int64_t lastReceived = KtNetTiming::nowMs();
    std::int64_t lastPing = lastReceived;
    devsim::Frame frame;
    for (;;) {
        if (m_stopping)
            return Stopped;
        const std::int64_t now = KtNetTiming::nowMs();
        if (now - lastReceived >= timing.keepaliveTimeoutMs) {
            ktnetLog("%s: %s:%d sent nothing for %d ms", m_name, m_settings.host.c_str(), m_settings.port,
                     timing.keepaliveTimeoutMs);
            return Lost;
        }
        if (now - lastPing >= timing.pingIntervalMs) {
            if (link.send(devsim::MsgPing, 0, m_nextRequestId.fetch_add(1), std::string(), timing.replyTimeoutMs)
                != SocketLink::Ok)
                return m_stopping ? Stopped : Lost;
            lastPing = now;
        }
        std::int64_t wait = lastPing + timing.pingIntervalMs - now;
        const std::int64_t silenceLeft = lastReceived + timing.keepaliveTimeoutMs - now;
        if (silenceLeft < wait)
            wait = silenceLeft;
        switch (link.receive(frame, int(wait > 1 ? wait : 1))) {
        case SocketLink::Ok:
            if (!handleFrame(frame))
                return m_stopping ? Stopped : Lost;
            // The time the caller's callbacks took is no silence of the device.
            lastReceived = KtNetTiming::nowMs();
            break;
        case SocketLink::TimedOut:
        case SocketLink::Woken:
            break;
        case SocketLink::Closed:
        case SocketLink::Malformed:
        case SocketLink::Failed:
            if (m_stopping)
                return Stopped;
            ktnetLog("%s: %s:%d: %s", m_name, m_settings.host.c_str(), m_settings.port, link.lastError().c_str());
            return Lost;
        }
    }
}

bool KtFaceChannel::handleFrame(const devsim::Frame &frame)
{
    const auto *bytes = reinterpret_cast<const uint8_t *>(frame.payload.data());
    const std::size_t size = frame.payload.size();
    if (frame.type == devsim::MsgMediaStatus) {
        Json::Value status;
        if (ktParseJsonObject(frame.payload, status)
            && ktJsonInt(status, "status", -1) == devsim::MediaEndedByDevice) {
            ktnetLog("%s: the device ended the channel: %s", m_name, ktJsonString(status, "reason").c_str());
            return false;
        }
        return true;
    }
    if (!waitForRelease())
        return true;
    if (frame.type == devsim::MsgFaceReport && m_settings.report) {
        if (size < devsim::kFaceReportHeadSize) {
            ktnetLog("%s: a face report of %zu bytes dropped", m_name, size);
            return true;
        }
        m_settings.report(bytes + devsim::kFaceReportHeadSize, uint32_t(size - devsim::kFaceReportHeadSize), bytes,
                          m_settings.callbackUser);
    } else if (frame.type == devsim::MsgFaceParamData && m_settings.data) {
        m_settings.data(bytes, uint32_t(size), m_settings.callbackUser, 1);
    }
    return true;
}

extern "C" {

KTNetHandle KTNetStartAlarmRequestInfo(KTNetHandle login, const AlarmSessionRecord *request)
{
    return KtFaceChannel::startChannel(login, request, KtFaceChannel::AlarmReports);
}

int32_t KTNetStopAlarmRequestInfo(KTNetHandle *session)
{
    return KtFaceChannel::stopChannel(session, KtFaceChannel::AlarmReports);
}

KTNetHandle KTNetStartAlarmParamInfo(KTNetHandle login, const AlarmSessionRecord *request)
{
    return KtFaceChannel::startChannel(login, request, KtFaceChannel::FaceParams);
}

int32_t KTNetStopAlarmParamInfo(KTNetHandle *session)
{
    return KtFaceChannel::stopChannel(session, KtFaceChannel::FaceParams);
}

int32_t KTNetSendAlarmParamJson(KTNetHandle session, const AlarmParamMessageRecord *message)
{
    return KtFaceChannel::sendParamJson(session, message);
}

} // extern "C"

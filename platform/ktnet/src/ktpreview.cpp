#include "ktpreview.h"

#include "jsonread.h"
#include "ktnetlog.h"
#include "socketlink.h"

#include <mediaframe.h>
#include <messages.h>

#include <json/json.h>

namespace {

// The statuses a device may refuse a stream with; anything else counts as a
// refusal of the stream (203).
int previewRefusal(std::int64_t status)
{
    return status == devsim::MediaOverLimit ? KTNET_PREVIEW_OVER_LIMIT : KTNET_PREVIEW_REFUSED;
}

} // namespace

KtPreview::KtPreview(KTNetHandle login, Settings settings)
    : KtMediaWorker(login, "preview")
    , m_settings(std::move(settings))
{
}

bool KtPreview::start()
{
    std::shared_ptr<KtPreview> self = shared_from_this();
    return startWorker([self] { self->run(); });
}

void KtPreview::report(int code)
{
    waitForRelease();
    if (m_stopping || !m_settings.status)
        return;
    m_settings.status(code, m_settings.callbackUser);
}

void KtPreview::run()
{
    const KtNetTiming &timing = m_settings.timing;
    int backoff = timing.retryMinMs;
    while (!m_stopping) {
        report(KTNET_PREVIEW_OPENING);
        int refusal = 0;
        const OpenEnd end = openAndServe(refusal);
        if (end == Stopped || m_stopping)
            break;
        if (end == EndedByDevice)
            report(KTNET_PREVIEW_ENDED);
        else
            report(refusal);
        if (!m_settings.autoConnect || end == RefusedForGood)
            break;
        // A stream that ran starts the pauses afresh; refused again and again
        // (video lost, no free stream) or ended before its first frame, the
        // session asks less often, up to the longest pause.
        if (end == EndedByDevice && m_firstFrameSeen)
            backoff = timing.retryMinMs;
        pause(backoff);
        if (end != EndedByDevice || !m_firstFrameSeen)
            backoff = backoff * 2 < timing.retryMaxMs ? backoff * 2 : timing.retryMaxMs;
    }
}

KtPreview::OpenEnd KtPreview::openAndServe(int &refusal)
{
    refusal = KTNET_PREVIEW_REFUSED;
    m_firstFrameSeen = false;
    // Until the stream runs a stop reaches the link through the wake
    // descriptor only; the link is shared once it is connected.
    auto link = std::make_shared<SocketLink>(m_wake.fd());
    const int status = loginMediaLink(*link, m_settings);
    if (m_stopping)
        return Stopped;
    if (status != devsim::LoginOk)
        return status >= 0 && status != devsim::LoginDeviceBusy ? RefusedForGood : Refused;
    Json::Value request(Json::objectValue);
    request["channel"] = Json::UInt(m_settings.channel + 1);
    request["stream"] = m_settings.stream;
    const std::uint32_t requestId = 2;
    Json::Value reply;
    std::int64_t opened = -1;
    const bool answered = requestOnLink(*link, m_settings, "stream", devsim::MsgMediaOpen, devsim::MsgMediaOpenReply,
                                        requestId, request, reply, opened);
    if (m_stopping)
        return Stopped;
    if (!answered)
        return Refused;
    if (opened != devsim::MediaAccepted) {
        ktnetLog("preview: channel %u stream %d refused with %lld", m_settings.channel, m_settings.stream,
                 static_cast<long long>(opened));
        refusal = previewRefusal(opened);
        return Refused;
    }
    shareLink(link);
    report(KTNET_PREVIEW_OPENED);
    const OpenEnd end = m_stopping ? Stopped : serve(*link);
    closeLink(*link, requestId + 1);
    return end;
}

KtPreview::OpenEnd KtPreview::serve(SocketLink &link)
{
    const StreamEnd end = receiveStream(link, m_settings, [this](const devsim::Frame &frame) {
        if (frame.type == devsim::MsgMediaFrame) {
            deliverFrame(frame);
        } else if (frame.type == devsim::MsgMediaStatus) {
            Json::Value status;
            if (ktParseJsonObject(frame.payload, status)
                && ktJsonInt(status, "status", -1) == devsim::MediaEndedByDevice) {
                ktnetLog("preview: the device ended channel %u stream %d: %s", m_settings.channel, m_settings.stream,
                         ktJsonString(status, "reason").c_str());
                return false;
            }
        }
        return true;
    });
    return end == StreamStopped ? Stopped : EndedByDevice;
}

void KtPreview::deliverFrame(const devsim::Frame &frame)
{
    devsim::MediaFrameHeader header;
    const char *payload = nullptr;
    std::string reason;
    if (!devsim::parseMediaFrame(frame.payload.data(), frame.payload.size(), &header, &payload, &reason)) {
        ktnetLog("preview: a bad media frame of %s:%d dropped: %s", m_settings.host.c_str(), m_settings.port,
                 reason.c_str());
        return;
    }
    if (!m_firstFrameSeen) {
        m_firstFrameSeen = true;
        report(KTNET_PREVIEW_FIRST_FRAME);
    }
    if (m_stopping || !m_settings.frame)
        return;
    m_settings.frame(reinterpret_cast<const uint8_t *>(frame.payload.data()), uint32_t(frame.payload.size()),
                     m_settings.callbackUser);
}

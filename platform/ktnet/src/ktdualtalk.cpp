/*
 * Runs one talk from opening to close. start() launches the worker, which logs in, asks for the
 * talk and then handles incoming frames, while waitOpened() blocks its caller until the open state
 * leaves Opening. The link is shared before that state becomes Opened, so a caller released by
 * waitOpened() can send at once. A failed opening shows only in waitOpened()'s result; the status
 * callback is for talks that had opened.
 */
#include "ktdualtalk.h"

#include "jsonread.h"
#include "ktnetlog.h"
#include "socketlink.h"

#include <messages.h>
#include <talkaudioframe.h>

#include <json/json.h>

KtDualtalk::KtDualtalk(KTNetHandle login, Settings settings)
    : KtMediaWorker(login, "talk")
    , m_settings(std::move(settings))
{
}

// AnalogueAudio counts only when ModeA is zero: ModeA 1, FullDuplex 0 and AnalogueAudio 1 give
// "half duplex".
std::string KtDualtalk::modeOf(const DualtalkRecord &record)
{
    if (record.ModeA)
        return record.FullDuplex ? "full duplex" : "half duplex";
    return record.AnalogueAudio ? "analogue audio" : "old mode";
}

bool KtDualtalk::start()
{
    // The lambda holds a reference, so the talk outlives a caller that drops its own; a shared_ptr
    // must already own the object.
    std::shared_ptr<KtDualtalk> self = shared_from_this();
    return startWorker([self] { self->run(); });
}

bool KtDualtalk::waitOpened()
{
    std::unique_lock<std::mutex> lock(m_openMutex);
    m_openChanged.wait(lock, [this] { return m_openState != Opening || m_stopping.load(); });
    // A talk that opened but was stopped before the waiter woke counts as not opened.
    return m_openState == Opened && !m_stopping;
}

void KtDualtalk::setOpenState(OpenState state)
{
    {
        std::lock_guard<std::mutex> lock(m_openMutex);
        m_openState = state;
    }
    m_openChanged.notify_all();
}

bool KtDualtalk::sendAudio(const uint8_t *data, uint32_t length)
{
    if (!data || !devsim::parseTalkAudio(reinterpret_cast<const char *>(data), length, nullptr, nullptr))
        return false;
    // The lock covers only the copy of the pointer: the send may block up to the reply time-out,
    // and the copy keeps the link object alive meanwhile.
    std::shared_ptr<SocketLink> link;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        link = m_link;
    }
    if (!link || m_stopping)
        return false;
    const std::string frame(reinterpret_cast<const char *>(data), length);
    const SocketLink::Result sent =
        link->send(devsim::MsgTalkAudio, 0, 0, frame, m_settings.timing.replyTimeoutMs);
    if (sent == SocketLink::TimedOut) {
        // Part of the frame may have left: the link is out of step, and the
        // talk ends (the worker reports it).
        ktnetLog("talk: %s:%d takes no audio; the talk ends", m_settings.host.c_str(), m_settings.port);
        link->shutdown();
    }
    return sent == SocketLink::Ok;
}

void KtDualtalk::run()
{
    const std::shared_ptr<SocketLink> link = open();
    if (!link) {
        setOpenState(NotOpened);
        return;
    }
    shareLink(link);
    setOpenState(Opened);
    const bool endedByDevice = !m_stopping && serve(*link);
    closeLink(*link, 3);
    // Checked again because a stop may arrive while serving or closing; a stopped talk is not
    // reported as closed.
    if (endedByDevice && !m_stopping && m_settings.status)
        m_settings.status(KTNET_DUALTALK_CLOSED, m_settings.callbackUser);
}

std::shared_ptr<SocketLink> KtDualtalk::open()
{
    auto link = std::make_shared<SocketLink>(m_wake.fd());
    if (loginMediaLink(*link, m_settings) != devsim::LoginOk || m_stopping)
        return nullptr;
    Json::Value request(Json::objectValue);
    // Channels count from 0 in the settings and from 1 in the request: channel 0 goes out as 1.
    request["channel"] = Json::UInt(m_settings.channel + 1);
    request["mode"] = m_settings.mode;
    Json::Value reply;
    std::int64_t status = -1;
    if (!requestOnLink(*link, m_settings, "talk", devsim::MsgTalkOpen, devsim::MsgTalkOpenReply, 2, request, reply,
                       status)
        || m_stopping)
        return nullptr;
    if (status != devsim::TalkAccepted) {
        ktnetLog("talk: channel %u refused with %lld", m_settings.channel, static_cast<long long>(status));
        return nullptr;
    }
    return link;
}

bool KtDualtalk::serve(SocketLink &link)
{
    const StreamEnd end =
        receiveStream(link, m_settings, [this](const devsim::Frame &frame) { return handleFrame(frame); });
    return end != StreamStopped;
}

bool KtDualtalk::handleFrame(const devsim::Frame &frame)
{
    if (m_stopping)
        return false;
    switch (frame.type) {
    case devsim::MsgTalkAudio: {
        std::string reason;
        if (!devsim::parseTalkAudio(frame.payload.data(), frame.payload.size(), nullptr, nullptr, &reason)) {
            ktnetLog("talk: bad audio of %s:%d dropped: %s", m_settings.host.c_str(), m_settings.port,
                     reason.c_str());
            // A malformed frame costs only itself; returning true keeps the talk running.
            return true;
        }
        // The pointer leads into the frame's own buffer, so the callback must copy what it keeps.
        if (m_settings.audio)
            m_settings.audio(reinterpret_cast<const uint8_t *>(frame.payload.data()), uint32_t(frame.payload.size()),
                             m_settings.callbackUser);
        return true;
    }
    case devsim::MsgTalkText:
        // std::string keeps a NUL after its bytes; a NUL inside ends the text early.
        if (m_settings.text)
            m_settings.text(frame.payload.c_str(), m_settings.callbackUser);
        return true;
    case devsim::MsgTalkEnd:
        return false;
    default:
        return true;
    }
}
